/*
 * Keeps a small copy of the drawing state and appends one log entry for each drawing or state
 * call, stamped with that state by Record. The setters change the state before they record, so
 * their own entry already shows the new value. Text measurement reads the character box, the
 * character set and, with a measure, the stored fonts, but adds no entry. The search methods work
 * on the log alone and return copies. Clear empties the log and leaves the drawing state as it is.
 */
#include "surface/RecordingSurface.h"

#include <cmath>

namespace quavel {
namespace {

// Characters of a UTF-8 text: every byte that does not continue a sequence starts one.
size_t CharacterCount(std::string_view text) {
  size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

// The returned reference points into calls_ and lasts only until the next Record, which may move
// the vector's storage. Callers fill in their own fields at once.
GpiCall& RecordingSurface::Record(GpiOp op) {
  GpiCall& call = calls_.emplace_back();
  call.op = op;
  call.color = color_;
  call.rgbMode = rgbMode_;
  call.charSet = charSet_;
  call.boxWidth = boxWidth_;
  call.boxHeight = boxHeight_;
  call.inPath = inPath_;
  return call;
}

void RecordingSurface::GpiCreateLogColorTable(int32_t, int32_t format, int32_t,
                                              std::span<const int32_t>) {
  rgbMode_ = format == LcolfRgb;
  Record(GpiOp::CreateLogColorTable).value = format;
}

void RecordingSurface::GpiSetColor(int32_t color) {
  color_ = color;
  Record(GpiOp::SetColor).value = color;
}

void RecordingSurface::GpiMove(GpiPoint point) {
  Record(GpiOp::Move).points = {point};
  current_ = point;
}

void RecordingSurface::GpiLine(GpiPoint point) {
  // The entry holds both ends of the line, so it must be made before the current position moves to
  // the target.
  Record(GpiOp::Line).points = {current_, point};
  current_ = point;
}

void RecordingSurface::GpiPolyLine(std::span<const GpiPoint> points) {
  Record(GpiOp::PolyLine).points.assign(points.begin(), points.end());
  // An empty list is still recorded but leaves the current position alone; back() on it would be
  // undefined.
  if (!points.empty()) current_ = points.back();
}

void RecordingSurface::GpiBox(int32_t control, GpiPoint corner, int32_t roundWidth,
                              int32_t roundHeight) {
  GpiCall& call = Record(GpiOp::Box);
  // The second corner does not become the current position, so another box or arc after this one
  // starts from the same point.
  call.points = {current_, corner};
  call.value = control;
  call.roundWidth = roundWidth;
  call.roundHeight = roundHeight;
}

void RecordingSurface::GpiFullArc(int32_t control, Fixed radius) {
  GpiCall& call = Record(GpiOp::FullArc);
  call.points = {current_};
  call.value = control;
  call.radius = radius;
}

void RecordingSurface::GpiBeginPath(int32_t path) {
  Record(GpiOp::BeginPath).value = path;
  // Set after recording, while GpiEndPath clears the flag before recording: neither of the two
  // bracketing calls is marked as inside the path, only the calls between them.
  inPath_ = true;
}

void RecordingSurface::GpiEndPath() {
  inPath_ = false;
  Record(GpiOp::EndPath);
}

void RecordingSurface::GpiCloseFigure() {
  Record(GpiOp::CloseFigure);
}

void RecordingSurface::GpiPolySpline(std::span<const GpiPoint> points) {
  GpiCall& call = Record(GpiOp::PolySpline);
  // The curve starts at the current position, which the caller does not pass. The entry therefore
  // holds one point more than the argument, unlike a polyline.
  call.points.push_back(current_);
  call.points.insert(call.points.end(), points.begin(), points.end());
  if (!points.empty()) current_ = points.back();
}

void RecordingSurface::GpiFillPath(int32_t path, int32_t options) {
  (void)path;
  Record(GpiOp::FillPath).value = options;
}

RecordingSurface::RecordingSurface(EmsMeasure measure) : measure_(std::move(measure)) {}

bool RecordingSurface::GpiCreateLogFont(int32_t id, const FontAttributes& attributes) {
  // Fonts matter only to a measure; without one the width depends on the character count and the
  // box alone. A repeated id replaces the earlier font.
  if (measure_) fonts_[id] = attributes;
  GpiCall& call = Record(GpiOp::CreateLogFont);
  call.value = id;
  call.text = attributes.faceName;
  return true;
}

void RecordingSurface::GpiSetCharSet(int32_t id) {
  charSet_ = id;
  Record(GpiOp::SetCharSet).value = id;
}

void RecordingSurface::GpiSetCharMode(int32_t mode) {
  Record(GpiOp::SetCharMode).value = mode;
}

void RecordingSurface::GpiSetCharBox(Fixed width, Fixed height) {
  boxWidth_ = width;
  boxHeight_ = height;
  Record(GpiOp::SetCharBox);
}

void RecordingSurface::GpiDeleteSetId(int32_t id) {
  fonts_.erase(id);
  Record(GpiOp::DeleteSetId).value = id;
}

void RecordingSurface::GpiCharStringAt(GpiPoint point, std::string_view text) {
  GpiCall& call = Record(GpiOp::CharStringAt);
  call.points = {point};
  call.text = std::string(text);
  // Advances the current position by the width of the text along the baseline. Measuring records
  // nothing, so `call` is still valid up to here.
  current_ = {point.x + GpiQueryTextBox(text)[TxtboxConcat].x, point.y};
}

TextBox RecordingSurface::GpiQueryTextBox(std::string_view text) {
  // Fixed values carry 16 fractional bits. With the initial box of 12 by 12 and no measure, "abc"
  // gives 0.5 * 12 * 3 = 18 for the width, 9 above the baseline and 3 below.
  const double w = boxWidth_ / 65536.0, h = boxHeight_ / 65536.0;
  int32_t width = 0;
  if (measure_) {
    // A character set without a font of its own draws in the default font.
    static const FontAttributes DefaultFont{"Helvetica", 0};
    const auto font = fonts_.find(charSet_);
    width = TextExtent(measure_(font != fonts_.end() ? font->second : DefaultFont, text) * w);
  } else {
    width = TextExtent(0.5 * w * static_cast<double>(CharacterCount(text)));
  }
  const int32_t top = TextExtent(0.75 * h);
  const int32_t bottom = -TextExtent(0.25 * h);
  return {GpiPoint{0, top}, GpiPoint{0, bottom}, GpiPoint{width, top}, GpiPoint{width, bottom},
          GpiPoint{width, 0}};
}

void RecordingSurface::GpiBitBlt(const GpiBitmap& bitmap, GpiRect target) {
  GpiCall& call = Record(GpiOp::BitBlt);
  call.points = {{target.left, target.bottom}, {target.right, target.top}};
  call.text = bitmap.resource;
}

std::vector<GpiCall> RecordingSurface::Calls(GpiOp op) const {
  return Calls([op](const GpiCall& c) { return c.op == op; });
}

std::vector<GpiCall> RecordingSurface::Calls(
    const std::function<bool(const GpiCall&)>& match) const {
  std::vector<GpiCall> found;
  for (const GpiCall& c : calls_)
    if (match(c)) found.push_back(c);
  return found;
}

std::vector<GpiCall> RecordingSurface::Texts(std::string_view text) const {
  return Calls([text](const GpiCall& c) { return c.op == GpiOp::CharStringAt && c.text == text; });
}

std::string RecordingSurface::FaceOf(int32_t id) const {
  // The last creation wins when an id was reused. The answer comes from the log, so deleting the
  // id does not change it, but Clear does.
  std::string face;
  for (const GpiCall& c : calls_)
    if (c.op == GpiOp::CreateLogFont && c.value == id) face = c.text;
  return face;
}

}  // namespace quavel
