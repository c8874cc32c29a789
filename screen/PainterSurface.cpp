#include "screen/PainterSurface.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPen>
#include <QRawFont>
#include <QSvgRenderer>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include "screen/MusicFont.h"
#include "surface/FontFaces.h"

namespace quavel {
namespace {

// The largest pixel size asked of Qt; larger character boxes scale the painter instead.
constexpr int MaxFontPixels = 4096;
// Characters measured at a time: at MaxFontPixels their advances stay inside Qt's 26.6 sums.
constexpr qsizetype MeasuredPiece = 1024;
// Texts up to this length keep their measured advance while the font and the box stay.
constexpr qsizetype KeptAdvanceLength = 16;
// Fonts at distinct character boxes kept at once.
constexpr size_t MaxScaledFonts = 256;

// Line breaks and tabs, which drawText handles on its own.
bool HasControlCharacters(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; });
}

QFont FontForFace(const FontAttributes& attributes) {
  const FaceChoice face = ResolveFaceName(attributes.faceName, LoadedMusicFamily());
  QFont font(QString::fromStdString(face.family));
  font.setBold(face.bold || (attributes.selection & FattrSelBold));
  font.setItalic(face.italic || (attributes.selection & FattrSelItalic));
  // Outline fonts scaled to the box, as the old outline fonts were: no hinting, so that the
  // measured text box and the drawn text agree at every size.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(false);
  return font;
}

// Asking the font database costs more than drawing a page, so the families found are kept
// (a missing one is asked for again: it may be added later, like the music font).
bool FamilyInstalled(const QString& family) {
  static std::mutex mutex;
  static std::set<QString> found;
  std::lock_guard lock(mutex);
  if (found.count(family)) return true;
  if (!QFontDatabase::hasFamily(family)) return false;
  found.insert(family);
  return true;
}

// A picture resource rendered at a size in device pixels. Rendered once per size and kept: the
// button bar repaints its pictures often. Any thread may paint (the printer worker does).
QImage RenderedBitmap(const std::string& resource, int pixelWidth, int pixelHeight) {
  static std::mutex mutex;
  static std::map<std::tuple<std::string, int, int>, QImage> rendered;
  std::lock_guard lock(mutex);
  const auto key = std::make_tuple(resource, pixelWidth, pixelHeight);
  if (auto it = rendered.find(key); it != rendered.end()) return it->second;
  const QString name = QString::fromStdString(resource);
  QImage image(pixelWidth, pixelHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QSvgRenderer svg(name);
  if (svg.isValid()) {
    QPainter painter(&image);
    svg.render(&painter, QRectF(0, 0, pixelWidth, pixelHeight));
  } else {
    const QImage raster(name);
    if (!raster.isNull())
      image =
          raster.scaled(pixelWidth, pixelHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  rendered.emplace(key, image);
  return image;
}

}  // namespace

PainterSurface::PainterSurface(QPainter& painter, int deviceHeight, TextMode textMode)
    : painter_(painter),
      height_(deviceHeight),
      textMode_(textMode),
      color_(QColor::fromRgb(0xFF000000u | SystemColorRgb(ClrNeutral))) {
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  fonts_[0] = FontForFace({"Helvetica", 0});
}

PainterSurface::~PainterSurface() {
  Flush();
}

void PainterSurface::Flush() {
  if (heldGlyphs_.isEmpty()) return;
  QGlyphRun run;
  run.setRawFont(heldFont_);
  run.setGlyphIndexes(heldGlyphs_);
  run.setPositions(heldPositions_);
  heldGlyphs_.clear();
  heldPositions_.clear();
  painter_.setPen(LinePen());
  painter_.drawGlyphRun(QPointF(0, 0), run);
}

void PainterSurface::Hold(const QGlyphRun& run, QPointF origin) {
  if (!heldGlyphs_.isEmpty() && run.rawFont() != heldFont_) Flush();
  heldFont_ = run.rawFont();
  heldGlyphs_.append(run.glyphIndexes());
  for (const QPointF& p : run.positions()) heldPositions_.append(p + origin);
}

QPen PainterSurface::LinePen() const {
  return QPen(color_, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

QPointF PainterSurface::Center(GpiPoint p) const {
  return {p.x + 0.5, height_ - p.y - 0.5};
}

QColor PainterSurface::ColorFor(int32_t color) const {
  return QColor::fromRgb(0xFF000000u | colors_.Rgb(color));
}

void PainterSurface::GpiCreateLogColorTable(int32_t options, int32_t format, int32_t start,
                                            std::span<const int32_t> table) {
  Flush();
  colors_.Load(options, format, start, table);
}

void PainterSurface::GpiSetColor(int32_t color) {
  const QColor next = ColorFor(color);
  if (next != color_) Flush();
  color_ = next;
}

void PainterSurface::GpiMove(GpiPoint point) {
  current_ = point;
  if (inPath_) path_.moveTo(Center(point));
}

void PainterSurface::GpiLine(GpiPoint point) {
  Flush();
  if (inPath_) {
    if (path_.elementCount() == 0) path_.moveTo(Center(current_));
    path_.lineTo(Center(point));
  } else {
    painter_.setPen(LinePen());
    painter_.drawLine(Center(current_), Center(point));
  }
  current_ = point;
}

void PainterSurface::GpiPolyLine(std::span<const GpiPoint> points) {
  for (const GpiPoint& p : points) GpiLine(p);
}

void PainterSurface::GpiBox(int32_t control, GpiPoint corner, int32_t roundWidth,
                            int32_t roundHeight) {
  Flush();
  const int32_t left = std::min(current_.x, corner.x), right = std::max(current_.x, corner.x);
  const int32_t bottom = std::min(current_.y, corner.y), top = std::max(current_.y, corner.y);
  // Both corners belong to the box: a box from (0, 0) to (9, 9) covers 10 × 10 pixels.
  const QRectF area(left, height_ - 1 - top, right - left + 1, top - bottom + 1);
  if (inPath_) {
    path_.addRect(area);
    return;
  }
  const double rx = roundWidth / 2.0, ry = roundHeight / 2.0;
  if (control & DroFill) {
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(color_);
    if (rx > 0 || ry > 0) {
      painter_.drawRoundedRect(area, rx, ry);
    } else {
      painter_.fillRect(area, color_);
    }
  }
  if (control & DroOutline) {
    painter_.setPen(LinePen());
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), rx, ry);
  }
}

void PainterSurface::GpiFullArc(int32_t control, Fixed radius) {
  Flush();
  const double r = radius / 65536.0;
  const QPointF centre = Center(current_);
  if (inPath_) {
    path_.addEllipse(centre, r, r);
    return;
  }
  painter_.setPen(control & DroOutline ? QPen(color_, 1.0) : QPen(Qt::NoPen));
  painter_.setBrush(control & DroFill ? QBrush(color_) : QBrush(Qt::NoBrush));
  painter_.drawEllipse(centre, r, r);
}

void PainterSurface::GpiBeginPath(int32_t) {
  inPath_ = true;
  path_ = QPainterPath();
}

void PainterSurface::GpiEndPath() {
  inPath_ = false;
}

void PainterSurface::GpiCloseFigure() {
  if (inPath_) path_.closeSubpath();
}

void PainterSurface::GpiPolySpline(std::span<const GpiPoint> points) {
  Flush();
  if (inPath_ && path_.elementCount() == 0) path_.moveTo(Center(current_));
  QPainterPath open;
  QPainterPath& target = inPath_ ? path_ : open;
  if (!inPath_) open.moveTo(Center(current_));
  for (size_t i = 0; i + 2 < points.size(); i += 3)
    target.cubicTo(Center(points[i]), Center(points[i + 1]), Center(points[i + 2]));
  if (!points.empty()) current_ = points.back();
  if (!inPath_) {
    painter_.setPen(QPen(color_, 1.0));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPath(open);
  }
}

void PainterSurface::GpiFillPath(int32_t, int32_t options) {
  Flush();
  path_.setFillRule(options == FpathWinding ? Qt::WindingFill : Qt::OddEvenFill);
  painter_.fillPath(path_, color_);
  path_ = QPainterPath();
}

bool PainterSurface::GpiCreateLogFont(int32_t id, const FontAttributes& attributes) {
  if (id <= 0 || id > 254) return false;
  fonts_[id] = FontForFace(attributes);
  scaled_ = nullptr;
  // Like a font match: false when the face is not installed and a substitute will be used.
  return FamilyInstalled(fonts_[id].family());
}

void PainterSurface::GpiSetCharSet(int32_t id) {
  charSet_ = fonts_.count(id) ? id : 0;
  scaled_ = nullptr;
}

void PainterSurface::GpiSetCharMode(int32_t) {}

void PainterSurface::GpiSetCharBox(Fixed width, Fixed height) {
  boxWidth_ = width;
  boxHeight_ = height;
  scaled_ = nullptr;
}

void PainterSurface::GpiDeleteSetId(int32_t id) {
  if (id == 0) return;
  fonts_.erase(id);
  if (charSet_ == id) charSet_ = 0;
  scaled_ = nullptr;
}

QFont PainterSurface::ScaledFont(double* scaleX, double* scaleY) const {
  if (!scaled_) {
    const QFont& face = fonts_.at(charSet_);
    const ScaledFontKey key{face.family(), face.bold(), face.italic(), boxWidth_, boxHeight_};
    auto it = scaledFonts_.find(key);
    if (it == scaledFonts_.end()) {
      // A view that zooms through many sizes would otherwise keep every one of them.
      if (scaledFonts_.size() >= MaxScaledFonts) scaledFonts_.clear();
      QFont font = face;
      const double h = std::abs(boxHeight_ / 65536.0), w = std::abs(boxWidth_ / 65536.0);
      // Qt takes whole pixel sizes; the painter's scale makes up the rest, so the em square is
      // exactly the box. Qt's metrics overflow at giant sizes, so those are scaled up as well.
      const int pixels = std::clamp(static_cast<int>(std::lround(h)), 1, MaxFontPixels);
      font.setPixelSize(pixels);
      ScaledFontCache entry{font, w / pixels, h / pixels, w == h, QFontMetricsF(font).ascent(),
                            {},   {},         {},         {}};
      it = scaledFonts_.emplace(key, std::move(entry)).first;
    }
    scaled_ = &it->second;
  }
  *scaleX = scaled_->scaleX;
  *scaleY = scaled_->scaleY;
  return scaled_->font;
}

QRawFont PainterSurface::AtBoxSize(const QRawFont& font) const {
  // One copy per font and box, so that the glyphs of successive texts can share a run.
  for (const auto& [shaped, sized] : scaled_->boxSized)
    if (shaped == font) return sized;
  QRawFont sized = font;
  sized.setPixelSize(font.pixelSize() * scaled_->scaleY);
  scaled_->boxSized.append({font, sized});
  return sized;
}

const QList<QGlyphRun>& PainterSurface::Shaped(const QString& text) const {
  auto it = scaled_->shaped.constFind(text);
  if (it != scaled_->shaped.cend()) return *it;
  // One line, as drawText would set it: the same shaping, fallback fonts included.
  QTextLayout layout(text, scaled_->font);
  layout.setCacheEnabled(true);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setPosition(QPointF(0, 0));
  layout.endLayout();
  QList<QGlyphRun> runs = layout.glyphRuns();
  // A box as wide as high scales the glyphs evenly: the font is taken at the box's own size.
  const double scale = scaled_->uniform ? scaled_->scaleY : 1.0;
  for (QGlyphRun& run : runs) {
    QList<QPointF> positions = run.positions();
    for (QPointF& p : positions) p = QPointF(p.x(), p.y() - line.ascent()) * scale;
    run.setPositions(positions);
    if (scaled_->uniform) run.setRawFont(AtBoxSize(run.rawFont()));
  }
  return *scaled_->shaped.insert(text, runs);
}

QString PainterSurface::VisiblePart(const QString& text, const QFont& font, double scaleX,
                                    GpiPoint point, double* offset) const {
  *offset = 0.0;
  const QPaintDevice* device = painter_.device();
  if (!device) return text;
  const QRectF area =
      painter_.worldTransform().inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
  // Glyphs may reach about an em beyond their advance and above or below the baseline.
  const double margin = std::abs(boxWidth_ / 65536.0) + std::abs(boxHeight_ / 65536.0);
  const double baseline = height_ - point.y;
  if (baseline + margin < area.top() || baseline - margin > area.bottom()) return {};
  const QFontMetricsF metrics(font);
  qsizetype first = -1, end = text.size();
  double at = point.x;
  for (qsizetype i = 0; i < text.size(); i += MeasuredPiece) {
    if (at > area.right() + margin) {
      end = i;
      break;
    }
    const double pieceEnd = at + metrics.horizontalAdvance(text.mid(i, MeasuredPiece)) * scaleX;
    if (first < 0 && pieceEnd + margin >= area.left()) {
      first = i;
      *offset = at - point.x;
    }
    at = pieceEnd;
  }
  if (first < 0) return {};
  return text.mid(first, end - first);
}

void PainterSurface::GpiCharStringAt(GpiPoint point, std::string_view text) {
  double sx = 1.0, sy = 1.0;
  const QFont font = ScaledFont(&sx, &sy);
  const QString whole = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  QString s = whole;
  // A long text (a damaged song's lyric of a million characters) is drawn only where it can
  // reach the device: outlining all of it would take minutes and gigabytes.
  double offset = 0.0;
  if (s.size() > MeasuredPiece) s = VisiblePart(s, font, sx, point, &offset);
  if (sx > 0 && sy > 0 && !s.isEmpty()) {
    // The baseline is the lower edge of the pixel row `point.y`.
    const QPointF origin(point.x + offset, height_ - point.y);
    const bool shaped = textMode_ == TextMode::Glyphs && painter_.paintEngine() &&
                        painter_.paintEngine()->type() == QPaintEngine::Pdf &&
                        s.size() <= KeptAdvanceLength && !HasControlCharacters(s);
    if (shaped && scaled_->uniform) {
      // Shaping costs more than writing the glyphs into a PDF page: shaped once per font and
      // box, at the box's size, and set in place without a transform of their own. The glyphs
      // of texts that follow each other in one font go to the page as one run.
      for (const QGlyphRun& run : Shaped(s)) Hold(run, origin);
    } else {
      Flush();
      // The pen of the lines: a text between two lines then changes no drawing state.
      painter_.setPen(LinePen());
      const bool raster =
          painter_.paintEngine() && painter_.paintEngine()->type() == QPaintEngine::Raster;
      // Only the transform changes for the text; pen and font stay for the next text, which is
      // usually drawn in the same ones (saving and restoring the whole state costs more than
      // the glyphs of a short text).
      const QTransform world = painter_.worldTransform();
      painter_.setFont(font);
      painter_.translate(origin);
      if (std::abs(sx - 1.0) > 1e-6 || std::abs(sy - 1.0) > 1e-6) painter_.scale(sx, sy);
      if (textMode_ == TextMode::Outlines) {
        QPainterPath outline;
        outline.addText(QPointF(0, 0), font, s);
        painter_.fillPath(outline, color_);
      } else if (raster && s.size() <= KeptAdvanceLength) {
        auto it = scaled_->laidOut.find(s);
        if (it == scaled_->laidOut.end()) {
          QStaticText laid(s);
          laid.setTextFormat(Qt::PlainText);
          laid.prepare(painter_.worldTransform(), font);
          it = scaled_->laidOut.insert(s, laid);
        }
        painter_.drawStaticText(QPointF(0, -scaled_->ascent), *it);
      } else if (shaped) {
        for (const QGlyphRun& run : Shaped(s)) painter_.drawGlyphRun(QPointF(0, 0), run);
      } else {
        painter_.drawText(QPointF(0, 0), s);
      }
      painter_.setWorldTransform(world);
    }
  }
  current_ = {point.x + TextExtent(Advance(font, whole) * sx), point.y};
}

void PainterSurface::GpiBitBlt(const GpiBitmap& bitmap, GpiRect target) {
  Flush();
  if (bitmap.width <= 0 || bitmap.height <= 0 || target.right <= target.left ||
      target.top <= target.bottom)
    return;
  // The picture is rendered at the device's own pixels, so it stays sharp on a scaled screen.
  const QPaintDevice* device = painter_.device();
  const double ratio = device ? device->devicePixelRatioF() : 1.0;
  const QImage image =
      RenderedBitmap(bitmap.resource, static_cast<int>(std::lround(bitmap.width * ratio)),
                     static_cast<int>(std::lround(bitmap.height * ratio)));
  const QRectF area(target.left, height_ - target.top, target.right - target.left,
                    target.top - target.bottom);
  painter_.drawImage(area, image);
}

double PainterSurface::Advance(const QFont& font, const QString& text) const {
  // Short texts repeat (a view's symbols, labels and numbers): their advances are kept with the
  // scaled font they were measured in.
  const bool keep = scaled_ && text.size() <= KeptAdvanceLength;
  if (keep) {
    if (auto it = scaled_->advances.constFind(text); it != scaled_->advances.cend()) return *it;
  }
  const QFontMetricsF metrics(font);
  // Qt sums advances in 26.6 fixed point, which overflows for a very long text: long texts are
  // measured in pieces (kerning is off, so the pieces add up exactly).
  double advance = 0.0;
  for (qsizetype at = 0; at < text.size(); at += MeasuredPiece)
    advance += metrics.horizontalAdvance(text.mid(at, MeasuredPiece));
  if (keep) scaled_->advances.insert(text, advance);
  return advance;
}

TextBox PainterSurface::GpiQueryTextBox(std::string_view text) {
  double sx = 1.0, sy = 1.0;
  const QFont font = ScaledFont(&sx, &sy);
  const QFontMetricsF metrics(font);
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const int32_t width = TextExtent(Advance(font, s) * sx);
  const int32_t top = TextExtent(metrics.ascent() * sy);
  const int32_t bottom = -TextExtent(metrics.descent() * sy);
  return {GpiPoint{0, top}, GpiPoint{0, bottom}, GpiPoint{width, top}, GpiPoint{width, bottom},
          GpiPoint{width, 0}};
}

}  // namespace quavel
