#include "screen/PainterSurface.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPen>
#include <QRawFont>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <iterator>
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
// Texts up to this many bytes keep their glyphs while the font and the box stay.
constexpr size_t KeptTextLength = 16;
// Longer texts are set in pieces of about this many bytes, each only where it reaches the
// device (a damaged song's lyric of a million characters).
constexpr size_t LongTextPiece = 4096;
// Fonts at distinct character boxes kept at once.
constexpr size_t MaxScaledFonts = 256;

QFont FontForFace(const FontAttributes& attributes) {
  const FaceChoice face = ResolveFaceName(attributes.faceName, LoadedMusicFamily());
  QFont font(QString::fromStdString(face.family));
  font.setBold(face.bold || (attributes.selection & FattrSelBold));
  font.setItalic(face.italic || (attributes.selection & FattrSelItalic));
  // Outline fonts scaled to the box, as the old outline fonts were: no hinting, so that the
  // glyphs keep the shapes and places the measure gives them at every size.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(false);
  return font;
}

// True when Qt's font engine reads the same font file: the same "head" table (its checksum
// and dates tell one file from another).
bool SameFontFile(const QRawFont& engine, const SfntFont& file) {
  const std::string_view head = file.Table("head");
  return engine.isValid() && !head.empty() &&
         engine.fontTable("head") ==
             QByteArray::fromRawData(head.data(), static_cast<qsizetype>(head.size()));
}

// Where a text piece of a long text may end: before a character, not inside one.
size_t PieceEnd(std::string_view text, size_t from) {
  size_t end = std::min(text.size(), from + LongTextPiece);
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end;
}

// The measure of a logical font's face; the music face's is read from the music font file Qt
// draws it from.
const TextMeasure& MeasureOf(const FontAttributes& attributes) {
  return TextMeasure::ForFont(attributes, LoadedMusicFontPath());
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
  const FontAttributes standard{"Helvetica", 0};
  fonts_[0] = {FontForFace(standard), &MeasureOf(standard)};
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
  fonts_[id] = {FontForFace(attributes), &MeasureOf(attributes)};
  scaled_ = nullptr;
  // Like a font match: false when the face is not installed and a substitute will be used.
  return FamilyInstalled(fonts_[id].font.family());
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

PainterSurface::ScaledFontCache& PainterSurface::Scaled() const {
  if (scaled_) return *scaled_;
  const LogicalFont& face = fonts_.at(charSet_);
  const ScaledFontKey key{face.font.family(), face.font.bold(), face.font.italic(), boxWidth_,
                          boxHeight_};
  auto it = scaledFonts_.find(key);
  if (it == scaledFonts_.end()) {
    // A view that zooms through many sizes would otherwise keep every one of them.
    if (scaledFonts_.size() >= MaxScaledFonts) scaledFonts_.clear();
    QFont font = face.font;
    const double h = std::abs(boxHeight_ / 65536.0), w = std::abs(boxWidth_ / 65536.0);
    // Qt takes whole pixel sizes; the painter's scale makes up the rest, so the em square is
    // exactly the box. Qt's metrics overflow at giant sizes, so those are scaled up as well.
    const int pixels = std::clamp(static_cast<int>(std::lround(h)), 1, MaxFontPixels);
    font.setPixelSize(pixels);
    const QFontMetricsF metrics(font);
    ScaledFontCache entry;
    entry.font = font;
    entry.measure = face.measure;
    entry.pixels = pixels;
    entry.scaleX = w / pixels;
    entry.scaleY = h / pixels;
    entry.uniform = w == h;
    entry.ascent = metrics.ascent();
    entry.descent = metrics.descent();
    it = scaledFonts_.emplace(key, std::move(entry)).first;
  }
  scaled_ = &it->second;
  return *scaled_;
}

QRawFont PainterSurface::GlyphFontOf(const SfntFont* file, bool atBoxSize) const {
  ScaledFontCache& scaled = *scaled_;
  auto it = std::find_if(scaled.glyphFonts.begin(), scaled.glyphFonts.end(),
                         [file](const GlyphFont& f) { return f.file == file; });
  if (it == scaled.glyphFonts.end()) {
    // Qt's engine of the face keeps its rendered glyphs from one paint to the next; a file it
    // does not read (a fallback face's) is loaded from the bytes the measure read.
    QRawFont font = QRawFont::fromFont(scaled.font);
    if (file && !SameFontFile(font, *file)) {
      auto bytes = fromBytes_.find(file);
      if (bytes == fromBytes_.end()) {
        const std::string& data = file->bytes();
        const QByteArray copy(data.data(), static_cast<qsizetype>(data.size()));
        bytes =
            fromBytes_.emplace(file, QRawFont(copy, scaled.pixels, QFont::PreferNoHinting)).first;
      }
      font = bytes->second;
      font.setPixelSize(scaled.pixels);
    }
    scaled.glyphFonts.push_back({file, font, {}});
    it = std::prev(scaled.glyphFonts.end());
  }
  if (!atBoxSize) return it->font;
  // One copy per font and box, so that the glyphs of successive texts can share a run.
  if (!it->boxSized.isValid()) {
    it->boxSized = it->font;
    it->boxSized.setPixelSize(scaled.pixels * scaled.scaleY);
  }
  return it->boxSized;
}

QList<QGlyphRun> PainterSurface::SetGlyphs(std::string_view text, bool atBoxSize, double from,
                                           double to, double* start) const {
  const ScaledFontCache& scaled = *scaled_;
  const double unit = atBoxSize ? scaled.pixels * scaled.scaleY : scaled.pixels;
  QList<QGlyphRun> runs;
  QList<quint32> ids;
  QList<QPointF> positions;
  const SfntFont* runFile = nullptr;
  auto endRun = [&] {
    if (ids.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(GlyphFontOf(runFile, atBoxSize));
    run.setGlyphIndexes(ids);
    run.setPositions(positions);
    runs.append(run);
    ids.clear();
    positions.clear();
  };
  double x = 0.0, first = 0.0;
  for (size_t at = 0; at < text.size() && x <= to;) {
    const size_t end = PieceEnd(text, at);
    scaled.measure->Glyphs(text.substr(at, end - at), glyphs_);
    at = end;
    for (const TextMeasure::Glyph& glyph : glyphs_) {
      const double advance = glyph.ems * unit;
      if (x + advance >= from && x <= to) {
        if (runs.isEmpty() && ids.isEmpty()) first = x;
        if (glyph.font != runFile) endRun();
        runFile = glyph.font;
        quint32 id = glyph.id;
        if (!glyph.font) {
          // Measured by the built-in tables: the glyph comes from Qt's font of the face.
          const QList<quint32> found =
              GlyphFontOf(nullptr, atBoxSize)
                  .glyphIndexesForString(QString::fromUcs4(&glyph.character, 1));
          id = found.isEmpty() ? 0 : found.front();
        }
        ids.append(id);
        positions.append(QPointF(x - first, 0.0));
      }
      x += advance;
    }
  }
  endRun();
  if (start) *start = first;
  return runs;
}

const QList<QGlyphRun>& PainterSurface::KeptGlyphs(std::string_view text, bool atBoxSize) const {
  auto& kept = atBoxSize ? scaled_->boxRuns : scaled_->runs;
  std::string key(text);
  auto it = kept.find(key);
  if (it == kept.end()) it = kept.emplace(std::move(key), SetGlyphs(text, atBoxSize)).first;
  return it->second;
}

QRectF PainterSurface::DeviceArea() const {
  const QPaintDevice* device = painter_.device();
  if (!device)
    return QRectF(-TextExtentLimit, -TextExtentLimit, 2 * TextExtentLimit, 2 * TextExtentLimit);
  return painter_.worldTransform().inverted().mapRect(
      QRectF(0, 0, device->width(), device->height()));
}

void PainterSurface::GpiCharStringAt(GpiPoint point, std::string_view text) {
  const ScaledFontCache& scaled = Scaled();
  const double sx = scaled.scaleX, sy = scaled.scaleY;
  // The baseline is the lower edge of the pixel row `point.y`.
  const QPointF origin(point.x, height_ - point.y);
  const bool kept = text.size() <= KeptTextLength;
  const bool pdf = textMode_ == TextMode::Glyphs && painter_.paintEngine() &&
                   painter_.paintEngine()->type() == QPaintEngine::Pdf;
  if (sx > 0 && sy > 0 && !text.empty()) {
    if (pdf && kept && scaled.uniform) {
      // Setting glyphs costs more than writing them into a PDF page: set once per font and
      // box, at the box's size, and put in place without a transform of their own. The glyphs
      // of texts that follow each other in one font go to the page as one run.
      for (const QGlyphRun& run : KeptGlyphs(text, true)) Hold(run, origin);
    } else {
      Flush();
      QList<QGlyphRun> visible;
      double start = 0.0;  // where the first glyph set starts, right of `origin`
      if (!kept) {
        // A long text (a damaged song's lyric of a million characters) is set only where it
        // can reach the device: outlining all of it would take minutes and gigabytes. Glyphs
        // may reach about an em beyond their advance and above or below the baseline.
        const QRectF area = DeviceArea();
        const double margin = std::abs(boxWidth_ / 65536.0) + std::abs(boxHeight_ / 65536.0);
        if (origin.y() + margin >= area.top() && origin.y() - margin <= area.bottom()) {
          visible = SetGlyphs(text, false, (area.left() - margin - origin.x()) / sx,
                              (area.right() + margin - origin.x()) / sx, &start);
        }
      }
      const QList<QGlyphRun>& runs = kept ? KeptGlyphs(text, false) : visible;
      if (!runs.isEmpty()) {
        // The pen of the lines: a text between two lines then changes no drawing state. Only
        // the transform changes for the text (saving and restoring the whole state costs more
        // than the glyphs of a short text).
        painter_.setPen(LinePen());
        const QTransform world = painter_.worldTransform();
        painter_.translate(origin.x() + start * sx, origin.y());
        if (std::abs(sx - 1.0) > 1e-6 || std::abs(sy - 1.0) > 1e-6) painter_.scale(sx, sy);
        if (textMode_ == TextMode::Outlines) {
          QPainterPath outline;
          for (const QGlyphRun& run : runs) {
            const QRawFont font = run.rawFont();
            const QList<quint32> ids = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < ids.size(); ++i)
              outline.addPath(font.pathForGlyph(ids[i]).translated(positions[i]));
          }
          painter_.fillPath(outline, color_);
        } else {
          for (const QGlyphRun& run : runs) painter_.drawGlyphRun(QPointF(0, 0), run);
        }
        painter_.setWorldTransform(world);
      }
    }
  }
  const double width = scaled.measure->Ems(text) * std::abs(boxWidth_ / 65536.0);
  current_ = {point.x + TextExtent(width), point.y};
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

TextBox PainterSurface::GpiQueryTextBox(std::string_view text) {
  const ScaledFontCache& scaled = Scaled();
  // As wide as the layout and the PDF pages measure the text; as high as Qt's font engine
  // gives the face.
  const int32_t width = TextExtent(scaled.measure->Ems(text) * std::abs(boxWidth_ / 65536.0));
  const int32_t top = TextExtent(scaled.ascent * scaled.scaleY);
  const int32_t bottom = -TextExtent(scaled.descent * scaled.scaleY);
  return {GpiPoint{0, top}, GpiPoint{0, bottom}, GpiPoint{width, top}, GpiPoint{width, bottom},
          GpiPoint{width, 0}};
}

}  // namespace quavel
