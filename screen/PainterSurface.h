// The drawing surface over a QPainter. The same class paints a window, a QImage, a PDF page
// (QPdfWriter), an SVG (QSvgGenerator) and a printer page: it is given the painter and the
// height of the device in device units, and turns the surface's y-up integer coordinates into
// the painter's y-down ones. A device unit is one pixel of the painter's device; lines are one
// unit wide, boxes include both corners.
//
// Used on the thread that owns the painter.
#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRawFont>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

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
  // The current font at an integral pixel size and the scale that stretches its em square onto
  // the character box.
  QFont ScaledFont(double* scaleX, double* scaleY) const;
  // Adds the glyphs of `run`, moved by `origin`, to those waiting in the same font.
  void Hold(const QGlyphRun& run, QPointF origin);
  // `font` at the current box's size, when the box is uniform.
  QRawFont AtBoxSize(const QRawFont& font) const;
  // `text` shaped in the current scaled font, kept with it.
  const QList<QGlyphRun>& Shaped(const QString& text) const;
  // The advance of `text` in `font` before the character box's scale.
  double Advance(const QFont& font, const QString& text) const;
  // Of a long text starting at device x, the pieces that can reach the device, and in `offset`
  // how far right of x the first of them starts; empty when none can.
  QString VisiblePart(const QString& text, const QFont& font, double scaleX, GpiPoint point,
                      double* offset) const;

  QPainter& painter_;
  int height_;
  TextMode textMode_;
  GpiPoint current_;
  QColor color_;
  ColorTable colors_;
  bool inPath_ = false;
  QPainterPath path_;
  std::map<int32_t, QFont> fonts_;
  int32_t charSet_ = 0;
  Fixed boxWidth_ = MakeFixed(12), boxHeight_ = MakeFixed(12);
  // A font at one character box: its pixel size, the scale that stretches its em square onto
  // the box, and what was measured and laid out in it. Kept for every face and box the surface
  // has used, since a score page switches between a few of them for almost every symbol.
  struct ScaledFontCache {
    QFont font;
    double scaleX, scaleY;
    bool uniform;  // as wide as high
    double ascent = 0.0;
    QHash<QString, double> advances;  // of short texts in this font
    // Short texts laid out once for a screen or an image (a view writes the same few symbols
    // hundreds of times), with the font's ascent that puts their baseline in place.
    QHash<QString, QStaticText> laidOut;
    // Short texts shaped once into glyphs for other devices (PDF, printer): their positions
    // are relative to the baseline at the text's start; when the box is uniform, they and the
    // glyphs are already at the box's scale.
    QHash<QString, QList<QGlyphRun>> shaped;
    // The fonts of those glyphs (the face and any fallback) and their copies at the box's size.
    QList<std::pair<QRawFont, QRawFont>> boxSized;
  };
  using ScaledFontKey = std::tuple<QString, bool, bool, Fixed, Fixed>;
  mutable std::map<ScaledFontKey, ScaledFontCache> scaledFonts_;
  // The entry of the current font and box; null after either changed.
  mutable ScaledFontCache* scaled_ = nullptr;
  // Glyphs waiting to be drawn, all in one font and in the current colour.
  QRawFont heldFont_;
  QList<quint32> heldGlyphs_;
  QList<QPointF> heldPositions_;
};

}  // namespace quavel
