// The drawing surface every view draws on, with the conventions of the old presentation space:
// integer device units, origin at the lower left, y upwards, a current position, boxes, arcs,
// paths of lines and Bézier splines, logical font ids, a 16.16 character box whose em square
// fills the box, text placed by the left end of its baseline, and colours as system indices or
// 24-bit RGB values. Plain C++ so that drawing code can be built and tested without Qt:
// `PainterSurface` draws through QPainter, `RecordingSurface` records the calls for tests.
//
// A surface is used by one thread at a time (the thread that paints the window or the page).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quavel {

struct GpiPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const GpiPoint&, const GpiPoint&) = default;
};

// A rectangle in device units: left and bottom inside, right and top just outside.
struct GpiRect {
  int32_t left = 0, bottom = 0, right = 0, top = 0;
};

// 16.16 fixed point.
using Fixed = int32_t;
inline constexpr Fixed MakeFixed(int32_t whole) {
  return whole * 65536;
}

// System colour indices.
inline constexpr int32_t ClrWhite = -2;
inline constexpr int32_t ClrBlack = -1;
inline constexpr int32_t ClrBackground = 0;
inline constexpr int32_t ClrBlue = 1;
inline constexpr int32_t ClrRed = 2;
inline constexpr int32_t ClrPink = 3;
inline constexpr int32_t ClrGreen = 4;
inline constexpr int32_t ClrCyan = 5;
inline constexpr int32_t ClrYellow = 6;
inline constexpr int32_t ClrNeutral = 7;
inline constexpr int32_t ClrDarkGray = 8;
inline constexpr int32_t ClrDarkBlue = 9;
inline constexpr int32_t ClrDarkRed = 10;
inline constexpr int32_t ClrDarkPink = 11;
inline constexpr int32_t ClrDarkGreen = 12;
inline constexpr int32_t ClrDarkCyan = 13;
inline constexpr int32_t ClrBrown = 14;
inline constexpr int32_t ClrPaleGray = 15;

// Colour table options and formats.
inline constexpr int32_t LcolReset = 0x0001;
inline constexpr int32_t LcolfDefault = 0;
inline constexpr int32_t LcolfConsecRgb = 2;
inline constexpr int32_t LcolfRgb = 3;

// Box and arc drawing: fill, outline, or both.
inline constexpr int32_t DroFill = 1;
inline constexpr int32_t DroOutline = 2;
inline constexpr int32_t DroOutlineFill = 3;

// Path fill rules.
inline constexpr int32_t FpathAlternate = 0;
inline constexpr int32_t FpathWinding = 2;

// Character modes; mode 2 scales outline characters to the character box.
inline constexpr int32_t CmMode1 = 1;
inline constexpr int32_t CmMode2 = 2;

// Font selection bits of `FontAttributes::selection`.
inline constexpr uint16_t FattrSelItalic = 0x0001;
inline constexpr uint16_t FattrSelBold = 0x0020;

// The part of a font attributes record the surface needs: the face name (UTF-8) and the
// selection bits. Style words in the face name ("Times New Roman Bold Italic") count as well.
struct FontAttributes {
  std::string faceName;
  uint16_t selection = 0;
};

// The text box of GpiQueryTextBox, relative to the start of the baseline.
enum TextBoxPoint {
  TxtboxTopLeft = 0,
  TxtboxBottomLeft,
  TxtboxTopRight,
  TxtboxBottomRight,
  TxtboxConcat
};
using TextBox = std::array<GpiPoint, 5>;

// A picture for GpiBitBlt: the name of a picture resource the painting surface can read (an SVG
// stays sharp at every pixel ratio) and the size in device units it is loaded at. A plain value;
// the surface that draws it renders the pixels and keeps them.
struct GpiBitmap {
  std::string resource;
  int32_t width = 0, height = 0;
};

// Text box extents are held within ±2^28 device units: a very long text in a huge character
// box (a damaged song's lyrics) must not overflow when the caller adds the extent to a point.
inline constexpr double TextExtentLimit = 268435456.0;
inline int32_t TextExtent(double v) {
  if (!(v == v)) return 0;  // NaN
  return static_cast<int32_t>(v < -TextExtentLimit  ? -TextExtentLimit
                              : v > TextExtentLimit ? TextExtentLimit
                                                    : std::round(v));
}

class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;

  // Colours: a system index by default; after GpiCreateLogColorTable with LcolfRgb a 24-bit
  // RGB value (red × 65536 + green × 256 + blue); after LcolfConsecRgb the indices from
  // `start` take the table's RGB values.
  virtual void GpiCreateLogColorTable(int32_t options, int32_t format, int32_t start,
                                      std::span<const int32_t> table) = 0;
  virtual void GpiSetColor(int32_t color) = 0;

  // Lines, boxes and arcs. GpiBox draws from the current position to `corner` (both corners
  // included) and leaves the position; rounding gives the full width and height of the corner
  // ellipse. GpiFullArc draws a circle of `radius` around the current position.
  virtual void GpiMove(GpiPoint point) = 0;
  virtual void GpiLine(GpiPoint point) = 0;
  virtual void GpiPolyLine(std::span<const GpiPoint> points) = 0;
  virtual void GpiBox(int32_t control, GpiPoint corner, int32_t roundWidth = 0,
                      int32_t roundHeight = 0) = 0;
  virtual void GpiFullArc(int32_t control, Fixed radius) = 0;

  // Paths: between GpiBeginPath and GpiEndPath the moves, lines and splines build outlines
  // instead of drawing; GpiFillPath fills them. GpiPolySpline takes three points per cubic
  // Bézier curve (two control points and the end), starting at the current position.
  virtual void GpiBeginPath(int32_t path) = 0;
  virtual void GpiEndPath() = 0;
  virtual void GpiCloseFigure() = 0;
  virtual void GpiPolySpline(std::span<const GpiPoint> points) = 0;
  virtual void GpiFillPath(int32_t path, int32_t options) = 0;

  // Fonts and text. Logical font ids 1..254; id 0 is the default font. Text is UTF-8 (song
  // texts are converted from code page 850 before they reach a surface).
  // GpiCreateLogFont is false when the face is not available (a substitute is then used).
  virtual bool GpiCreateLogFont(int32_t id, const FontAttributes& attributes) = 0;
  virtual void GpiSetCharSet(int32_t id) = 0;
  virtual void GpiSetCharMode(int32_t mode) = 0;
  virtual void GpiSetCharBox(Fixed width, Fixed height) = 0;
  virtual void GpiDeleteSetId(int32_t id) = 0;
  // Draws the text with the left end of its baseline at `point`; the current position moves to
  // the end of the text.
  virtual void GpiCharStringAt(GpiPoint point, std::string_view text) = 0;
  // Top left, bottom left, top right, bottom right and concatenation point of the text,
  // relative to the start of its baseline, in the current font and character box.
  virtual TextBox GpiQueryTextBox(std::string_view text) = 0;

  // Pictures: copies the bitmap onto the device rectangle `target` (left and bottom inside,
  // right and top just outside), stretched to fit; its transparent parts leave the device as it
  // was.
  virtual void GpiBitBlt(const GpiBitmap& bitmap, GpiRect target) = 0;

  // Convenience for the common case of a colour table switched to RGB mode.
  void UseRgbColors() { GpiCreateLogColorTable(LcolReset, LcolfRgb, 0, {}); }
};

}  // namespace quavel
