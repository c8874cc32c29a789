/*
 * Turns Gpi drawing calls into PDF operators for the current page. Plain boxes, lines and texts of
 * one colour gather in three buffers, which FlushGathered writes as one fill, one stroke and one
 * text object; rounded boxes, arcs, curves and filled paths go straight to the page. The order
 * within one colour makes no visible difference, so a flush is needed just when the colour changes
 * or the page ends. Between GpiBeginPath and GpiEndPath, moves, lines, boxes, arcs and splines
 * collect in path_ instead, for GpiFillPath to paint. EndPage hands the content to the document
 * and has to come before the document's Finish, or the last page is lost.
 */
#include "pdf/PdfSurface.h"

#include <algorithm>
#include <cmath>

#include "base/Codepage850.h"
#include "fonts/FontFiles.h"
#include "fonts/TextMeasure.h"
#include "pdf/PdfNumbers.h"
#include "surface/FontFaces.h"

namespace quavel::pdf {
namespace {

// The painter takes whole pixel sizes up to this; larger boxes are scaled the same way.
constexpr int MaxFontPixels = 4096;
// Longer texts are drawn only where they can reach the page.
constexpr size_t LongText = 1024;
// Bézier handles of a quarter circle.
constexpr double Kappa = 0.5522847498;

// Advances and metrics as the painter's font engine gives them: font units scaled to the pixel
// size, in 1/64 pixel.
double Sixtyfourths(int units, int pixels, int unitsPerEm, bool floor) {
  // 1901 units at 12 pixels and 2048 per em are 712.875 steps: rounded 713, cut 712. The tiny
  // addend keeps a product that falls just short of a whole step from losing it.
  const double v = static_cast<double>(units) * pixels * 64.0 / unitsPerEm;
  return (floor ? std::floor(v + 1e-9) : std::nearbyint(v)) / 64.0;
}

// Red first, each part from 0 to 1: 0xFF8000 becomes 1 0.502 0. The operator brings its own
// trailing space or line break.
void AppendColor(std::string& out, uint32_t rgb, const char* op) {
  for (int shift = 16; shift >= 0; shift -= 8)
    Put(out, static_cast<int>((rgb >> shift) & 0xFF) / 255.0);
  out += op;
}

// Page content starts in device units: 1/300 inch, y up from the bottom of the page's last
// device row, which is where the painter's PDF pages put it. Lines are one unit wide with square
// ends, as the painter's pen draws them.
std::string PageStart(int deviceHeight, double pageHeight) {
  // The matrix scales both axes alike and shifts up by what the page height exceeds the device
  // rows. The miter limit of 2 bevels corners sharper than 60 degrees.
  std::string s;
  Put(s, PdfSurface::PointsPerUnit);
  s += "0 0 ";
  Put(s, PdfSurface::PointsPerUnit);
  s += "0 ";
  Put(s, pageHeight - deviceHeight * PdfSurface::PointsPerUnit);
  s += "cm 1 w 2 J 0 j 2 M\n";
  return s;
}

}  // namespace

PdfSurface::PdfSurface(PdfDocument& document, int deviceWidth, int deviceHeight,
                       std::string musicFontPath)
    : document_(document),
      width_(deviceWidth),
      height_(deviceHeight),
      musicFontPath_(std::move(musicFontPath)) {
  // The height is rounded to whole points: 3508 units of 1/300 inch are 841.92 points, rounded to
  // 842, so the drawing moves up by 0.08.
  page_ = PageStart(height_, std::round(height_ * PointsPerUnit));
  // Font 0 is the default that GpiSetCharSet and GpiDeleteSetId fall back to; GpiCreateLogFont
  // refuses its id, so it stays as set here.
  fonts_[0] = FaceFor({"Helvetica", 0});
}

void PdfSurface::EndPage() {
  FlushGathered();
  document_.AddPage(page_);
  page_ = PageStart(height_, std::round(height_ * PointsPerUnit));
  // The colour state does not carry over between PDF pages. color_ keeps its value, so UseColor
  // writes it again at the next drawing.
  pageColor_ = 0;  // every page starts black
}

uint32_t PdfSurface::Rgb(int32_t color) const {
  return colors_.Rgb(color);
}

// Writes the colour as late as possible, for fill and stroke together, so colour changes with
// nothing drawn between them leave no trace. Code that appends drawing to page_ directly has to
// call it first.
void PdfSurface::UseColor() {
  if (pageColor_ == color_) return;
  AppendColor(page_, color_, "rg ");
  AppendColor(page_, color_, "RG\n");
  pageColor_ = color_;
}

// Runs while color_ is still the colour of what was gathered.
void PdfSurface::FlushGathered() {
  if (boxes_.empty() && lines_.empty() && texts_.empty()) return;
  UseColor();
  // A single fill serves all boxes: they run in the same direction, so overlaps stay filled under
  // the nonzero rule.
  if (!boxes_.empty()) page_.append(boxes_).append("f\n");
  if (!lines_.empty()) page_.append(lines_).append("S\n");
  if (!texts_.empty()) page_.append("BT\n").append(texts_).append("ET\n");
  boxes_.clear();
  lines_.clear();
  texts_.clear();
  // The next text object has to name its font and size again, as no real font is -1. Its positions
  // count from the origin, because BT resets the text matrix.
  textFont_ = -1;
  textHeight_ = textWidth_ = -1.0;
  textX_ = textY_ = 0.0;
}

// Shifts to the middle of the pixel, so that a line one unit wide covers exactly its row: (10, 20)
// becomes 10.5 20.5.
void PdfSurface::PutPoint(std::string& out, GpiPoint p) const {
  Put(out, p.x + 0.5);
  Put(out, p.y + 0.5);
}

void PdfSurface::GpiCreateLogColorTable(int32_t options, int32_t format, int32_t start,
                                        std::span<const int32_t> table) {
  colors_.Load(options, format, start, table);
}

// Compares the resolved colours, so two indices with the same RGB value cause no flush. The flush
// has to come before color_ changes.
void PdfSurface::GpiSetColor(int32_t color) {
  const uint32_t next = Rgb(color);
  if (next != color_) FlushGathered();
  color_ = next;
}

// Outside a path the move is just remembered; the next line or curve writes it as its start.
void PdfSurface::GpiMove(GpiPoint point) {
  current_ = point;
  if (inPath_) {
    PutPoint(path_, point);
    path_ += "m\n";
    pathEmpty_ = false;
  }
}

void PdfSurface::GpiLine(GpiPoint point) {
  std::string& out = inPath_ ? path_ : lines_;
  // A line outside a path is a figure of its own and states its start. In a path just the first
  // one does, and later lines go on from the previous point.
  if (!inPath_ || pathEmpty_) {
    PutPoint(out, current_);
    out += "m ";
    pathEmpty_ = false;
  }
  PutPoint(out, point);
  out += "l\n";
  current_ = point;
}

void PdfSurface::GpiPolyLine(std::span<const GpiPoint> points) {
  for (const GpiPoint& p : points) GpiLine(p);
}

void PdfSurface::AddRoundedRect(std::string& out, double x, double y, double w, double h, double rx,
                                double ry) const {
  // Radii are limited to half the sides, so opposite corners meet at most in the middle.
  rx = std::min(rx, w / 2);
  ry = std::min(ry, h / 2);
  // The distance of the curve handles from the corner: a radius of 10 gives about 4.48.
  const double kx = rx * (1 - Kappa), ky = ry * (1 - Kappa);
  const double r = x + w, t = y + h;
  auto point = [&out](double px, double py) {
    Put(out, px);
    Put(out, py);
  };
  // Starts on the bottom edge after the left corner and runs counterclockwise, y pointing up.
  point(x + rx, y);
  out += "m ";
  point(r - rx, y);
  out += "l ";
  point(r - kx, y), point(r, y + ky), point(r, y + ry);
  out += "c ";
  point(r, t - ry);
  out += "l ";
  point(r, t - ky), point(r - kx, t), point(r - rx, t);
  out += "c ";
  point(x + rx, t);
  out += "l ";
  point(x + kx, t), point(x, t - ky), point(x, t - ry);
  out += "c ";
  point(x, y + ry);
  out += "l ";
  point(x, y + ky), point(x + kx, y), point(x + rx, y);
  out += "c h\n";
}

// A box whose corner radii are half its sides: the straight pieces shrink to nothing and four
// quarter arcs remain.
void PdfSurface::AddEllipse(std::string& out, double cx, double cy, double rx, double ry) const {
  AddRoundedRect(out, cx - rx, cy - ry, 2 * rx, 2 * ry, rx, ry);
}

void PdfSurface::GpiBox(int32_t control, GpiPoint corner, int32_t roundWidth, int32_t roundHeight) {
  const int32_t left = std::min(current_.x, corner.x), right = std::max(current_.x, corner.x);
  const int32_t bottom = std::min(current_.y, corner.y), top = std::max(current_.y, corner.y);
  // Both corners belong to the box: a box from (0, 0) to (9, 9) covers 10 × 10 pixels.
  const double w = static_cast<double>(right) - left + 1, h = static_cast<double>(top) - bottom + 1;
  auto rect = [](std::string& out, double x, double y, double rw, double rh) {
    Put(out, x), Put(out, y), Put(out, rw), Put(out, rh);
    out += "re\n";
  };
  // In a path the box adds its plain outline; the fill and outline flags and the rounding have no
  // effect.
  if (inPath_) {
    rect(path_, left, bottom, w, h);
    pathEmpty_ = false;
    return;
  }
  // The arguments are the full axes of the corner ellipse, so they are halved to radii.
  const double rx = roundWidth / 2.0, ry = roundHeight / 2.0;
  const bool round = rx > 0 || ry > 0;
  if (control & DroFill) {
    if (round) {
      UseColor();
      AddRoundedRect(page_, left, bottom, w, h, rx, ry);
      page_ += "f\n";
    } else {
      rect(boxes_, left, bottom, w, h);
    }
  }
  if (control & DroOutline) {
    if (round) {
      UseColor();
      AddRoundedRect(page_, left + 0.5, bottom + 0.5, w - 1, h - 1, rx, ry);
      page_ += "S\n";
    } else {
      // Half a unit inward, so that the pen stays inside the box: from (0, 0) to (9, 9) the line
      // runs from 0.5 to 9.5 and covers 0 to 10.
      rect(lines_, left + 0.5, bottom + 0.5, w - 1, h - 1);
    }
  }
}

void PdfSurface::GpiFullArc(int32_t control, Fixed radius) {
  // The radius is 16.16 fixed point: 163840 is 2.5 pixels.
  const double r = radius / 65536.0;
  const double cx = current_.x + 0.5, cy = current_.y + 0.5;
  if (inPath_) {
    AddEllipse(path_, cx, cy, r, r);
    pathEmpty_ = false;
    return;
  }
  if (!(control & (DroFill | DroOutline))) return;
  UseColor();
  AddEllipse(page_, cx, cy, r, r);
  // B fills and strokes in one step, f fills and S strokes.
  page_ += (control & DroFill) && (control & DroOutline) ? "B\n"
           : (control & DroFill)                         ? "f\n"
                                                         : "S\n";
}

void PdfSurface::GpiBeginPath(int32_t) {
  inPath_ = true;
  pathEmpty_ = true;
  path_.clear();
}

// Keeps path_, which waits for GpiFillPath; the next GpiBeginPath discards it.
void PdfSurface::GpiEndPath() {
  inPath_ = false;
}

void PdfSurface::GpiCloseFigure() {
  if (inPath_ && !pathEmpty_) path_ += "h\n";
}

void PdfSurface::GpiPolySpline(std::span<const GpiPoint> points) {
  std::string open;
  std::string& out = inPath_ ? path_ : open;
  if (!inPath_ || pathEmpty_) {
    PutPoint(out, current_);
    out += "m\n";
    pathEmpty_ = false;
  }
  // Three points make a curve, two handles and the end; one or two left over draw nothing.
  for (size_t i = 0; i + 2 < points.size(); i += 3) {
    PutPoint(out, points[i]);
    PutPoint(out, points[i + 1]);
    PutPoint(out, points[i + 2]);
    out += "c\n";
  }
  if (!points.empty()) current_ = points.back();
  if (!inPath_) {
    // The painter's curves meet at bevelled corners.
    UseColor();
    // The join is set back to mitre at once, since the drawing that follows counts on the setting
    // from PageStart.
    page_.append("2 j\n").append(open).append("S 0 j\n");
  }
}

void PdfSurface::GpiFillPath(int32_t, int32_t options) {
  if (!path_.empty()) {
    UseColor();
    page_ += path_;
    // Nonzero winding or even-odd, which decides whether inner figures become holes. The path is
    // used up afterwards, so a second call paints nothing.
    page_ += options == FpathWinding ? "f\n" : "f*\n";
  }
  path_.clear();
  pathEmpty_ = true;
}

PdfSurface::Face PdfSurface::FaceFor(const FontAttributes& attributes) {
  // The line break keeps name and number apart: without it, "A1" with 2 and "A" with 12 would
  // share a key.
  std::string key = attributes.faceName;
  key += '\n';
  key += std::to_string(attributes.selection);
  if (auto it = faces_.find(key); it != faces_.end()) return it->second;
  const FaceChoice choice = TextMeasure::FaceOfFont(attributes);
  Face face;
  face.measure = &TextMeasure::For(choice, musicFontPath_);
  face.bold = choice.bold;
  face.italic = choice.italic;
  if (const std::string path = FontFilePath(choice, musicFontPath_); !path.empty()) {
    face.font = document_.LoadFont(path);
    face.exact = face.font >= 0;
  }
  if (face.font < 0) {
    // Like a font match that finds nothing: the sans-serif face stands in.
    FaceChoice standIn{"Liberation Sans", choice.bold, choice.italic};
    if (const std::string path = FontFilePath(standIn, musicFontPath_); !path.empty())
      face.font = document_.LoadFont(path);
  }
  // Callers get a copy. A fallback looked up later is stored in the copy in fonts_, not here;
  // another id with the same face looks again and gets the same index from LoadFont.
  faces_[key] = face;
  return face;
}

bool PdfSurface::GpiCreateLogFont(int32_t id, const FontAttributes& attributes) {
  if (id <= 0 || id > 254) return false;
  fonts_[id] = FaceFor(attributes);
  return fonts_[id].exact;
}

void PdfSurface::GpiSetCharSet(int32_t id) {
  // An unknown id selects the default font, so that fonts_.at finds an entry when text is drawn.
  charSet_ = fonts_.count(id) ? id : 0;
}

void PdfSurface::GpiSetCharMode(int32_t) {}

void PdfSurface::GpiSetCharBox(Fixed width, Fixed height) {
  boxWidth_ = width;
  boxHeight_ = height;
}

void PdfSurface::GpiDeleteSetId(int32_t id) {
  if (id == 0) return;
  fonts_.erase(id);
  // The current font must not point at an erased entry. Glyphs already drawn are unaffected, as
  // the document keeps its fonts.
  if (charSet_ == id) charSet_ = 0;
}

PdfSurface::Scale PdfSurface::CurrentScale() const {
  // The box is 16.16 fixed point, and its sign is dropped.
  const double h = std::abs(boxHeight_ / 65536.0), w = std::abs(boxWidth_ / 65536.0);
  // Metrics are taken at a whole pixel size and the factors carry the rest: height 20.4 and width
  // 10.2 give 20 pixels with factors 1.02 and 0.51.
  const int pixels = std::clamp(static_cast<int>(std::lround(h)), 1, MaxFontPixels);
  return {pixels, w / pixels, h / pixels, w, h};
}

PdfSurface::Glyph PdfSurface::GlyphOf(Face& face, char32_t c) {
  const uint16_t own = document_.Font(face.font).GlyphFor(c);
  if (own != 0) return {face.font, own};
  // A character the face lacks comes from the system's fallback face, as the font engine
  // takes it.
  if (face.fallback == NotLookedUp) {
    // Looked up once per face; a failure is stored as -1, so the search is not repeated for each
    // missing character.
    const std::string path = FallbackFontPath(face.bold, face.italic);
    face.fallback = path.empty() ? -1 : document_.LoadFont(path);
  }
  if (face.fallback >= 0 && face.fallback != face.font) {
    if (const uint16_t g = document_.Font(face.fallback).GlyphFor(c)) return {face.fallback, g};
  }
  // Neither face has the character, so glyph 0, the font's sign for a missing one, is drawn.
  return {face.font, 0};
}

void PdfSurface::StartText(int font, const Scale& scale, double x, double y) {
  // Texts of one text object share the font and its size while they stay; each text starts
  // relative to the one before.
  if (textFont_ != font || textHeight_ != scale.h) {
    texts_ += '/';
    PdfDocument::AppendResourceName(texts_, font);
    texts_ += ' ';
    Put(texts_, scale.h);
    texts_ += "Tf\n";
    textFont_ = font;
    textHeight_ = scale.h;
  }
  if (textWidth_ != scale.w) {
    Put(texts_, 100.0 * scale.w / scale.h);
    texts_ += "Tz\n";
    textWidth_ = scale.w;
  }
  // Td moves from the start of the previous text, not from its end: texts at (100, 200) and (150,
  // 200) give 100 200 and then 50 0.
  Put(texts_, x - textX_);
  Put(texts_, y - textY_);
  textX_ = x;
  textY_ = y;
  // Leaves the hex string open; the caller adds the glyphs and closes it with > Tj.
  texts_ += "Td <";
}

void PdfSurface::GpiCharStringAt(GpiPoint point, std::string_view text) {
  // A reference, because GlyphOf stores the fallback it finds in the face.
  Face& face = fonts_.at(charSet_);
  // With no usable font at all nothing is drawn, and the current point stays where it was.
  if (face.font < 0) return;
  const Scale scale = CurrentScale();

  glyphs_.clear();
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    if (c >= 0x20) glyphs_.push_back({c, GlyphOf(face, c)});  // line breaks and tabs show nothing
  }
  // Where each glyph starts, as the page sets it: by the font's own advances at the box.
  auto step = [&](const Glyph& g) {
    // Each glyph is measured in the units of its own font, which for a fallback glyph can differ
    // from those of the face.
    const SfntFont& file = document_.Font(g.font);
    return static_cast<double>(file.Advance(g.id)) / file.unitsPerEm() * scale.w;
  };
  // The part of a long text (a damaged song's lyric of a million characters) that can reach
  // the page: glyphs reach about an em beyond their advance and above or below the baseline.
  size_t first = 0, end = glyphs_.size();
  double offset = 0.0;
  if (glyphs_.size() > LongText) {
    const double margin = scale.w + scale.h;
    // The baseline is too far above or below the page for any glyph to reach it.
    if (point.y + margin < 0 || point.y - margin > height_) end = 0;
    double at = 0.0;
    bool found = false;
    for (size_t i = 0; i < end; ++i) {
      const double advance = step(glyphs_[i].glyph);
      // The first glyph whose reach touches the left edge; `offset` keeps the width of those
      // skipped, so the rest stands where it would in the full text.
      if (!found && point.x + at + advance + margin >= 0) {
        found = true;
        first = i;
        offset = at;
      }
      if (point.x + at > width_ + margin) {
        end = i;
        break;
      }
      at += advance;
    }
    if (!found) end = first;
  }

  if (scale.sx > 0 && scale.sy > 0 && first < end) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    double x = point.x + offset;
    int runFont = -1;
    for (size_t i = first; i < end; ++i) {
      const Glyph g = glyphs_[i].glyph;
      // A PDF string has a single font, so a change to or from the fallback closes it and starts
      // another at the position reached.
      if (g.font != runFont) {
        if (runFont >= 0) texts_ += "> Tj\n";
        StartText(g.font, scale, x, point.y);
        runFont = g.font;
      }
      // Without this the glyph would be missing from the embedded subset and its width list.
      // Glyphs cut off above are not marked.
      document_.UseGlyph(g.font, g.id, glyphs_[i].character);
      for (int shift = 12; shift >= 0; shift -= 4) texts_ += Digits[(g.id >> shift) & 0xF];
      x += step(g);
    }
    texts_ += "> Tj\n";
  }
  // The current point moves by the whole text, also when just a part of it was drawn.
  current_ = {point.x + TextExtent(face.measure->Ems(text) * scale.w), point.y};
}

TextBox PdfSurface::GpiQueryTextBox(std::string_view text) {
  Face& face = fonts_.at(charSet_);
  if (face.font < 0) return {};
  const SfntFont& file = document_.Font(face.font);
  const Scale scale = CurrentScale();
  const int upem = file.unitsPerEm();
  // As wide as the glyphs are set, by the font's own advances, and as the layout measures.
  const int32_t width = TextExtent(face.measure->Ems(text) * scale.w);
  const int32_t top =
      TextExtent(Sixtyfourths(file.ascender(), scale.pixels, upem, false) * scale.sy);
  // The descender lies below the baseline, so it is measured as a positive length and negated
  // afterwards.
  const int32_t bottom =
      -TextExtent(Sixtyfourths(-file.descender(), scale.pixels, upem, false) * scale.sy);
  // Top left, bottom left, top right, bottom right, and the point where the next text would start.
  return {GpiPoint{0, top}, GpiPoint{0, bottom}, GpiPoint{width, top}, GpiPoint{width, bottom},
          GpiPoint{width, 0}};
}

void PdfSurface::GpiBitBlt(const GpiBitmap&, GpiRect) {}

}  // namespace quavel::pdf
