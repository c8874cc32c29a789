// The drawing surface over the pages of a PDF document, without Qt: what a page draws becomes
// the page's content stream. It draws as the painter surface draws a PDF page: device units of
// 1/300 inch with the origin at the lower left, lines one unit wide through the middle of their
// pixels, boxes that include both corners, texts in the faces the painter would choose, without
// kerning, measured by the text measure of fonts/ (the font files' own advances, as the
// glyphs are set and as the layout measures), so a text's box is the room the layout gave it.
//
// Drawings of one colour are gathered and written together: boxes as one filled path, lines as
// one stroked path and texts in one text object. They are opaque, so their order within one
// colour does not show.
//
// Used by one thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fonts/TextMeasure.h"
#include "pdf/PdfDocument.h"
#include "surface/ColorTable.h"
#include "surface/DrawingSurface.h"

namespace quavel::pdf {

class PdfSurface final : public DrawingSurface {
 public:
  // Points of a PDF per device unit at 300 units per inch.
  static constexpr double PointsPerUnit = 72.0 / 300.0;

  // Pages of `document` at `deviceWidth` × `deviceHeight` units; `musicFontPath` is the file
  // of the music font.
  PdfSurface(PdfDocument& document, int deviceWidth, int deviceHeight, std::string musicFontPath);

  // Ends the page drawn since the last one and adds it to the document.
  void EndPage();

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
  // Score pages hold no pictures; a PDF page leaves them out.
  void GpiBitBlt(const GpiBitmap& bitmap, GpiRect target) override;

 private:
  // A face of the document's fonts: which font, and whether it is the face asked for.
  static constexpr int NotLookedUp = -2;
  struct Face {
    int font = -1;
    bool exact = false;
    bool bold = false, italic = false;
    int fallback = NotLookedUp;            // the font of characters the face lacks
    const TextMeasure* measure = nullptr;  // the advances the layout measures with as well
  };
  Face FaceFor(const FontAttributes& attributes);
  struct Glyph {
    int font;
    uint16_t id;
  };
  Glyph GlyphOf(Face& face, char32_t c);
  // The current font's scale: pixel size, and the stretch of that size onto the box.
  struct Scale {
    int pixels;
    double sx, sy, w, h;
  };
  Scale CurrentScale() const;
  // Begins a run of glyphs of one font at (x, y) in the text object being gathered.
  void StartText(int font, const Scale& scale, double x, double y);

  uint32_t Rgb(int32_t color) const;
  // Makes the page's colour the current one before drawing into the page directly.
  void UseColor();
  // Writes what was gathered in the current colour.
  void FlushGathered();
  void PutPoint(std::string& out, GpiPoint p) const;  // the middle of the pixel
  void AddEllipse(std::string& out, double cx, double cy, double rx, double ry) const;
  void AddRoundedRect(std::string& out, double x, double y, double w, double h, double rx,
                      double ry) const;

  PdfDocument& document_;
  int width_, height_;
  std::string musicFontPath_;
  std::string page_;
  // Gathered in `color_`: boxes to fill, lines to stroke, texts.
  std::string boxes_, lines_, texts_;
  // The text state of `texts_`: font, size, horizontal scale and the start of the last text.
  int textFont_ = -1;
  double textHeight_ = -1.0, textWidth_ = -1.0, textX_ = 0.0, textY_ = 0.0;
  uint32_t color_ = 0, pageColor_ = 0;
  ColorTable colors_;
  GpiPoint current_;
  bool inPath_ = false, pathEmpty_ = true;
  std::string path_;
  std::map<int32_t, Face> fonts_;
  std::map<std::string, Face> faces_;  // by face name and selection
  int32_t charSet_ = 0;
  Fixed boxWidth_ = MakeFixed(12), boxHeight_ = MakeFixed(12);
  struct PlacedGlyph {
    char32_t character;
    Glyph glyph;
  };
  std::vector<PlacedGlyph> glyphs_;  // of the text being drawn
};

}  // namespace quavel::pdf
