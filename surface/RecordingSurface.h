// A drawing surface that draws nothing and records every call with the state in force (colour,
// character set, character box, current position), so that drawing code can be checked call by
// call in tests. Text boxes come from a fixed model: every character is half the box width
// wide, the box reaches 0.75 of the box height above the baseline and 0.25 below. A recorder
// given a measure of advances (the font files' measure of fonts/) takes its widths from it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "surface/DrawingSurface.h"

namespace quavel {

enum class GpiOp {
  CreateLogColorTable,
  SetColor,
  Move,
  Line,
  PolyLine,
  Box,
  FullArc,
  BeginPath,
  EndPath,
  CloseFigure,
  PolySpline,
  FillPath,
  CreateLogFont,
  SetCharSet,
  SetCharMode,
  SetCharBox,
  DeleteSetId,
  CharStringAt,
  BitBlt,
};

struct GpiCall {
  GpiOp op = GpiOp::Move;
  // Move, Line: the target; PolyLine, PolySpline: the points; Box: the current position and the
  // corner; FullArc: the centre; CharStringAt: the start of the baseline; BitBlt: the lower left
  // (inside) and upper right (just outside) corners of the target.
  std::vector<GpiPoint> points;
  // SetColor: the colour; Box, FullArc: the control; FillPath: the options; SetCharSet,
  // CreateLogFont, DeleteSetId: the id; SetCharMode: the mode; CreateLogColorTable: the format.
  int32_t value = 0;
  Fixed radius = 0;                         // FullArc
  int32_t roundWidth = 0, roundHeight = 0;  // Box
  // CharStringAt: the text; CreateLogFont: the face; BitBlt: the bitmap's resource.
  std::string text;
  // State in force when the call was made.
  int32_t color = 0;
  bool rgbMode = false;
  int32_t charSet = 0;
  Fixed boxWidth = 0, boxHeight = 0;
  bool inPath = false;
};

class RecordingSurface final : public DrawingSurface {
 public:
  // The advance of a text in ems in a font.
  using EmsMeasure = std::function<double(const FontAttributes& font, std::string_view text)>;

  RecordingSurface() = default;
  // Text boxes as wide as `measure` sets the text in the current font.
  explicit RecordingSurface(EmsMeasure measure);

  void GpiCreateLogColorTable(int32_t options, int32_t format, int32_t start,
                              std::span<const int32_t> table) override;
  void GpiSetColor(int32_t color) override;
  void GpiMove(GpiPoint point) override;
  void GpiLine(GpiPoint point) override;
  void GpiPolyLine(std::span<const GpiPoint> points) override;
  void GpiBox(int32_t control, GpiPoint corner, int32_t roundWidth, int32_t roundHeight) override;
  void GpiFullArc(int32_t control, Fixed radius) override;
  void GpiBeginPath(int32_t path) override;
  void GpiEndPath() override;
  void GpiCloseFigure() override;
  void GpiPolySpline(std::span<const GpiPoint> points) override;
  void GpiFillPath(int32_t path, int32_t options) override;
  bool GpiCreateLogFont(int32_t id, const FontAttributes& attributes) override;
  void GpiSetCharSet(int32_t id) override;
  void GpiSetCharMode(int32_t mode) override;
  void GpiSetCharBox(Fixed width, Fixed height) override;
  void GpiDeleteSetId(int32_t id) override;
  void GpiCharStringAt(GpiPoint point, std::string_view text) override;
  TextBox GpiQueryTextBox(std::string_view text) override;
  void GpiBitBlt(const GpiBitmap& bitmap, GpiRect target) override;

  const std::vector<GpiCall>& calls() const { return calls_; }
  void Clear() { calls_.clear(); }

  // The calls of one kind, in order.
  std::vector<GpiCall> Calls(GpiOp op) const;
  // The calls that satisfy `match`, in order.
  std::vector<GpiCall> Calls(const std::function<bool(const GpiCall&)>& match) const;
  // The texts drawn with exactly this string, in order.
  std::vector<GpiCall> Texts(std::string_view text) const;
  // The face name the font id was created with ("" if never).
  std::string FaceOf(int32_t id) const;

 private:
  GpiCall& Record(GpiOp op);

  std::vector<GpiCall> calls_;
  GpiPoint current_;
  int32_t color_ = ClrNeutral;
  bool rgbMode_ = false;
  int32_t charSet_ = 0;
  Fixed boxWidth_ = MakeFixed(12), boxHeight_ = MakeFixed(12);
  bool inPath_ = false;
  EmsMeasure measure_;
  std::map<int32_t, FontAttributes> fonts_;  // with a measure: the fonts by id
};

}  // namespace quavel
