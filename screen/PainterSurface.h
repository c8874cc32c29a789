// The drawing surface over a QPainter. The same class paints a window, a QImage, a PDF page
// (QPdfWriter), an SVG (QSvgGenerator) and a printer page: it is given the painter and the
// height of the device in device units, and turns the surface's y-up integer coordinates into
// the painter's y-down ones. A device unit is one pixel of the painter's device; lines are one
// unit wide, boxes include both corners.
//
// Texts are measured by the text measure of fonts/, as the layout and the PDF pages measure
// them, and their glyphs are set one after another by its advances: a text drawn here is as
// wide as the layout made room for.
//
// Used on the thread that owns the painter.
#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "fonts/TextMeasure.h"
#include "surface/ColorTable.h"
#include "surface/DrawingSurface.h"

namespace quavel {

class PainterSurface final : public DrawingSurface {
 public:
  // Text as glyphs of the font, or as filled outlines (for SVG files, which then show the
  // music without the music font installed).
  enum class TextMode { Glyphs, Outlines };

  // `deviceHeight`: the height of the painter's device in its pixels; surface y 0 is its
  // bottom row.
  PainterSurface(QPainter& painter, int deviceHeight, TextMode textMode = TextMode::Glyphs);
  ~PainterSurface() override;
  PainterSurface(const PainterSurface&) = delete;
  PainterSurface& operator=(const PainterSurface&) = delete;

  // On a PDF page, glyphs of texts drawn one after another wait to go out as one run. Draws
  // them: before the painter is used directly or a new page is started (the destructor does it
  // as well).
  void Flush();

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

  // A Qt rectangle of the device (an update region's bounds) in surface units.
  GpiRect RectFromQt(const QRect& rect) const {
    return {rect.left(), height_ - 1 - rect.bottom(), rect.right() + 1, height_ - rect.top()};
  }

  // The RGB colour a surface colour value stands for in the current colour mode.
  QColor ColorFor(int32_t color) const;

 private:
  QPointF Center(GpiPoint p) const;  // the middle of the device pixel p
  // One device unit wide in the current colour: lines, outlines and the colour of texts.
  QPen LinePen() const;

  // A logical font: the Qt font of its face and the measure of the same face.
  struct LogicalFont {
    QFont font;
    const TextMeasure* measure;
  };
  // The font of a font file at one size, as Qt's font engine holds it when the face's own
  // engine reads that file, else made from the file's bytes; and its copy at the box's size.
  struct GlyphFont {
    const SfntFont* file;
    QRawFont font;
    QRawFont boxSized;  // null until needed
  };
  // A font at one character box: its pixel size, the scale that stretches its em square onto
  // the box, and the glyphs of texts set in it. Kept for every face and box the surface has
  // used, since a score page switches between a few of them for almost every symbol.
  struct ScaledFontCache {
    QFont font;
    const TextMeasure* measure = nullptr;
    int pixels = 1;
    double scaleX = 1.0, scaleY = 1.0;
    bool uniform = true;  // as wide as high
    double ascent = 0.0, descent = 0.0;
    std::vector<GlyphFont> glyphFonts;
    // Short texts set once (a view writes the same few symbols hundreds of times): their glyph
    // positions are relative to the start of the baseline, in the font's pixels; and for PDF
    // pages, when the box is uniform, at the box's scale.
    std::unordered_map<std::string, QList<QGlyphRun>> runs, boxRuns;
  };

  // The current font and box (kept until either changes).
  ScaledFontCache& Scaled() const;
  // The font the glyphs of `file` are drawn in, at the current box's pixel size or at the box's
  // own size; `file` null stands for Qt's font of the face (the measure has no font file).
  QRawFont GlyphFontOf(const SfntFont* file, bool atBoxSize) const;
  // The glyphs of `text` set by the measure's advances, in the font's pixels or at the box's
  // size. Of a long text only the glyphs that reach from `from` to `to` (in the same units,
  // from the start of the text) are set; their positions count from the first of them, which
  // starts `*start` after the start of the text.
  QList<QGlyphRun> SetGlyphs(std::string_view text, bool atBoxSize, double from = -1e300,
                             double to = 1e300, double* start = nullptr) const;
  // The glyphs of a short text, set once per font and box.
  const QList<QGlyphRun>& KeptGlyphs(std::string_view text, bool atBoxSize) const;
  // Adds the glyphs of `run`, moved by `origin`, to those waiting in the same font.
  void Hold(const QGlyphRun& run, QPointF origin);
  // The part of the device the painter can reach, in the painter's coordinates.
  QRectF DeviceArea() const;

  QPainter& painter_;
  int height_;
  TextMode textMode_;
  GpiPoint current_;
  QColor color_;
  ColorTable colors_;
  bool inPath_ = false;
  QPainterPath path_;
  std::map<int32_t, LogicalFont> fonts_;
  int32_t charSet_ = 0;
  Fixed boxWidth_ = MakeFixed(12), boxHeight_ = MakeFixed(12);
  using ScaledFontKey = std::tuple<QString, bool, bool, Fixed, Fixed>;
  mutable std::map<ScaledFontKey, ScaledFontCache> scaledFonts_;
  // The entry of the current font and box; null after either changed.
  mutable ScaledFontCache* scaled_ = nullptr;
  // Font files whose glyphs Qt's engine of the face does not hold, read from their bytes.
  mutable std::map<const SfntFont*, QRawFont> fromBytes_;
  // The glyphs of the text being set (reused).
  mutable std::vector<TextMeasure::Glyph> glyphs_;
  // Glyphs waiting to be drawn, all in one font and in the current colour.
  QRawFont heldFont_;
  QList<quint32> heldGlyphs_;
  QList<QPointF> heldPositions_;
};

}  // namespace quavel
