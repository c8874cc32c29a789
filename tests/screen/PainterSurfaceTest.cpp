#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "screen/MusicFont.h"
#include "screen/PainterSurface.h"

namespace quavel {
namespace {

constexpr int Width = 200, Height = 120;

// Paints on a white image through the surface in RGB mode with black as colour.
QImage Paint(const std::function<void(DrawingSurface&)>& draw) {
  QImage image(Width, Height, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PainterSurface surface(painter, Height);
  surface.UseRgbColors();
  surface.GpiSetColor(0x000000);
  draw(surface);
  painter.end();
  return image;
}

// Surface coordinates of a pixel: x the same, y counted from the bottom row.
bool Inked(const QImage& image, int x, int y) {
  return qGray(image.pixel(x, Height - 1 - y)) < 128;
}

// The extent of the inked pixels in surface coordinates.
struct Extent {
  int left = Width, right = -1, bottom = Height, top = -1;
};
Extent InkExtent(const QImage& image) {
  Extent e;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      if (Inked(image, x, y)) {
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.bottom = std::min(e.bottom, y);
        e.top = std::max(e.top, y);
      }
  return e;
}

TEST(PainterSurface, BoxesCountFromTheLowerLeftAndIncludeBothCorners) {
  const QImage image = Paint([](DrawingSurface& s) {
    s.GpiMove({10, 10});
    s.GpiBox(DroFill, {19, 14});
  });
  const Extent e = InkExtent(image);
  EXPECT_EQ(e.left, 10);
  EXPECT_EQ(e.right, 19);
  EXPECT_EQ(e.bottom, 10);
  EXPECT_EQ(e.top, 14);
  // In image rows that is near the bottom of the picture.
  EXPECT_LT(qGray(image.pixel(10, Height - 11)), 128);
  EXPECT_GT(qGray(image.pixel(10, 10)), 128);
}

TEST(PainterSurface, QtRectanglesTurnIntoSurfaceRectangles) {
  QImage image(Width, Height, QImage::Format_ARGB32);
  QPainter painter(&image);
  PainterSurface surface(painter, Height);
  const GpiRect all = surface.RectFromQt(image.rect());
  EXPECT_EQ(all.left, 0);
  EXPECT_EQ(all.bottom, 0);
  EXPECT_EQ(all.right, Width);
  EXPECT_EQ(all.top, Height);
  // Rows 20..59 from the top are rows 60..99 from the bottom of a 120-row device.
  const GpiRect part = surface.RectFromQt(QRect(10, 20, 30, 40));
  EXPECT_EQ(part.left, 10);
  EXPECT_EQ(part.right, 40);
  EXPECT_EQ(part.bottom, 60);
  EXPECT_EQ(part.top, 100);
}

TEST(PainterSurface, OutlineBoxLeavesItsInsideAndLinesEndOnTheirPoints) {
  const QImage image = Paint([](DrawingSurface& s) {
    s.GpiMove({20, 20});
    s.GpiBox(DroOutline, {40, 40});
    s.GpiMove({60, 5});
    s.GpiLine({80, 5});
  });
  EXPECT_TRUE(Inked(image, 20, 30));
  EXPECT_TRUE(Inked(image, 40, 30));
  EXPECT_TRUE(Inked(image, 30, 40));
  EXPECT_FALSE(Inked(image, 30, 30));
  EXPECT_TRUE(Inked(image, 60, 5));
  EXPECT_TRUE(Inked(image, 80, 5));
  EXPECT_FALSE(Inked(image, 81, 5));
  EXPECT_FALSE(Inked(image, 70, 6));
  EXPECT_FALSE(Inked(image, 70, 4));
}

TEST(PainterSurface, RoundedBoxesLeaveTheirCornersEmpty) {
  const QImage image = Paint([](DrawingSurface& s) {
    s.GpiMove({20, 20});
    s.GpiBox(DroFill, {60, 50}, 20, 20);
  });
  EXPECT_FALSE(Inked(image, 20, 20));
  EXPECT_FALSE(Inked(image, 60, 50));
  EXPECT_TRUE(Inked(image, 40, 20));
  EXPECT_TRUE(Inked(image, 20, 35));
  EXPECT_TRUE(Inked(image, 40, 35));
}

TEST(PainterSurface, PathsFillInAlternateModeSoOverlapsStayEmpty) {
  auto twoSquares = [](int32_t rule) {
    return [rule](DrawingSurface& s) {
      s.GpiBeginPath(1);
      s.GpiMove({10, 10});
      const GpiPoint first[] = {{50, 10}, {50, 50}, {10, 50}};
      s.GpiPolyLine(first);
      s.GpiCloseFigure();
      s.GpiMove({30, 30});
      const GpiPoint second[] = {{70, 30}, {70, 70}, {30, 70}};
      s.GpiPolyLine(second);
      s.GpiCloseFigure();
      s.GpiEndPath();
      s.GpiFillPath(1, rule);
    };
  };
  const QImage alternate = Paint(twoSquares(FpathAlternate));
  EXPECT_TRUE(Inked(alternate, 20, 20));
  EXPECT_TRUE(Inked(alternate, 60, 60));
  EXPECT_FALSE(Inked(alternate, 40, 40));
  const QImage winding = Paint(twoSquares(FpathWinding));
  EXPECT_TRUE(Inked(winding, 40, 40));
}

TEST(PainterSurface, SplinesBendTowardTheirControlPoints) {
  // A crescent like a slur: out along one curve, back along a flatter one.
  const QImage image = Paint([](DrawingSurface& s) {
    s.GpiBeginPath(1);
    s.GpiMove({10, 20});
    const GpiPoint upper[] = {{10, 20}, {100, 80}, {190, 20}};
    s.GpiPolySpline(upper);
    const GpiPoint lower[] = {{190, 20}, {100, 60}, {10, 20}};
    s.GpiPolySpline(lower);
    s.GpiEndPath();
    s.GpiFillPath(1, FpathAlternate);
  });
  // The curve through (100, 80) as control point peaks at y 50, the other at y 40.
  EXPECT_TRUE(Inked(image, 100, 45));
  EXPECT_FALSE(Inked(image, 100, 35));
  EXPECT_FALSE(Inked(image, 100, 55));
}

TEST(PainterSurface, CirclesAreCentredOnTheCurrentPosition) {
  const QImage image = Paint([](DrawingSurface& s) {
    s.GpiMove({100, 50});
    s.GpiFullArc(DroFill, MakeFixed(10));
  });
  const Extent e = InkExtent(image);
  EXPECT_NEAR(e.left, 90, 1);
  EXPECT_NEAR(e.right, 110, 1);
  EXPECT_NEAR(e.bottom, 40, 1);
  EXPECT_NEAR(e.top, 60, 1);
}

TEST(PainterSurface, ColoursAreSystemIndicesUntilRgbModeIsChosen) {
  QImage image(10, 10, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PainterSurface surface(painter, 10);
  EXPECT_EQ(surface.ColorFor(ClrRed), QColor(255, 0, 0));
  EXPECT_EQ(surface.ColorFor(ClrBlack), QColor(0, 0, 0));
  EXPECT_EQ(surface.ColorFor(ClrPaleGray), QColor(204, 204, 204));
  surface.UseRgbColors();
  EXPECT_EQ(surface.ColorFor(0x123456), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(surface.ColorFor(ClrRed), QColor(0, 0, 2));
  const int32_t table[] = {0x00FF00, 0x0000FF};
  surface.GpiCreateLogColorTable(LcolReset, LcolfConsecRgb, 1, table);
  EXPECT_EQ(surface.ColorFor(2), QColor(0, 0, 255));
  surface.GpiSetColor(1);
  surface.GpiMove({0, 0});
  surface.GpiBox(DroFill, {9, 9}, 0, 0);
  painter.end();
  EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(0, 255, 0));
}

// Text in a 40-unit box of the sans-serif face, drawn at (20, 30).
void DrawH(DrawingSurface& s, Fixed width, Fixed height, std::string_view text = "H") {
  s.GpiCreateLogFont(54, {"Helvetica", 0});
  s.GpiSetCharSet(54);
  s.GpiSetCharMode(CmMode2);
  s.GpiSetCharBox(width, height);
  s.GpiCharStringAt({20, 30}, text);
}

TEST(PainterSurface, TextSitsOnItsBaselineAndTheEmSquareFillsTheBox) {
  const Extent e40 =
      InkExtent(Paint([](DrawingSurface& s) { DrawH(s, MakeFixed(40), MakeFixed(40)); }));
  // The H stands on the baseline row and starts just right of the point.
  EXPECT_NEAR(e40.bottom, 30, 1);
  EXPECT_NEAR(e40.left, 20 + 0.082 * 40, 1);
  // The Liberation Sans H is 0.688 em high, its left side 0.082 em right of the origin.
  EXPECT_NEAR(e40.top - e40.bottom + 1, 0.688 * 40, 1.5);

  const Extent e80 =
      InkExtent(Paint([](DrawingSurface& s) { DrawH(s, MakeFixed(80), MakeFixed(80)); }));
  EXPECT_NEAR(e80.top - e80.bottom + 1, 0.688 * 80, 1.5);
  // A box twice as wide as high stretches the letter sideways only.
  const Extent wide =
      InkExtent(Paint([](DrawingSurface& s) { DrawH(s, MakeFixed(80), MakeFixed(40)); }));
  EXPECT_NEAR(wide.top - wide.bottom, e40.top - e40.bottom, 1);
  EXPECT_NEAR(wide.right - wide.left, 2 * (e40.right - e40.left), 2);
  // A fractional box is honoured too.
  const Extent half = InkExtent(Paint(
      [](DrawingSurface& s) { DrawH(s, MakeFixed(40) + 32768 * 41, MakeFixed(60) + 32768); }));
  EXPECT_NEAR(half.top - half.bottom + 1, 0.688 * 60.5, 1.5);
}

TEST(PainterSurface, TextBoxGivesItsFivePointsRelativeToTheBaseline) {
  QImage image(10, 10, QImage::Format_ARGB32);
  QPainter painter(&image);
  PainterSurface s(painter, 10);
  s.GpiCreateLogFont(54, {"Times New Roman", 0});
  s.GpiSetCharSet(54);
  s.GpiSetCharBox(MakeFixed(40), MakeFixed(40));
  const TextBox one = s.GpiQueryTextBox("H");
  const TextBox two = s.GpiQueryTextBox("HH");
  // Liberation Serif: H advance 0.722 em, ascent 0.891 em, descent 0.216 em.
  EXPECT_NEAR(one[TxtboxTopRight].x, 0.722 * 40, 1);
  EXPECT_NEAR(one[TxtboxTopLeft].y, 0.891 * 40, 1);
  EXPECT_NEAR(one[TxtboxBottomLeft].y, -0.216 * 40, 1);
  EXPECT_EQ(one[TxtboxTopLeft].x, 0);
  EXPECT_EQ(one[TxtboxBottomLeft].x, 0);
  EXPECT_EQ(one[TxtboxTopRight].y, one[TxtboxTopLeft].y);
  EXPECT_EQ(one[TxtboxBottomRight], (GpiPoint{one[TxtboxTopRight].x, one[TxtboxBottomLeft].y}));
  EXPECT_EQ(one[TxtboxConcat], (GpiPoint{one[TxtboxTopRight].x, 0}));
  EXPECT_NEAR(two[TxtboxConcat].x, 2 * one[TxtboxConcat].x, 1);
  s.GpiSetCharBox(MakeFixed(80), MakeFixed(40));
  EXPECT_NEAR(s.GpiQueryTextBox("H")[TxtboxTopRight].x, 2 * one[TxtboxTopRight].x, 1);
  EXPECT_EQ(s.GpiQueryTextBox("H")[TxtboxTopLeft].y, one[TxtboxTopLeft].y);
  // Bold italic from the style words of the face name is a different, wider face.
  s.GpiCreateLogFont(55, {"Times New Roman Bold Italic", 0});
  s.GpiSetCharSet(55);
  s.GpiSetCharBox(MakeFixed(40), MakeFixed(40));
  // Liberation Serif Bold Italic: H advance 0.778 em against 0.722 em upright.
  EXPECT_NEAR(s.GpiQueryTextBox("H")[TxtboxConcat].x, 0.778 * 40, 1);
  // Measured again in the upright face when only the character set changes back.
  s.GpiSetCharSet(54);
  EXPECT_NEAR(s.GpiQueryTextBox("H")[TxtboxConcat].x, 0.722 * 40, 1);
  painter.end();
}

// A very long text in the largest character box measures at the extent limit instead of
// wrapping around int32.
TEST(PainterSurface, TextBoxOfAHugeTextStaysWithinTheExtentLimit) {
  QImage image(10, 10, QImage::Format_ARGB32);
  QPainter painter(&image);
  PainterSurface s(painter, 10);
  s.GpiCreateLogFont(54, {"Times New Roman", 0});
  s.GpiSetCharSet(54);
  s.GpiSetCharBox(0x7fffff80, 0x7fffff80);
  const TextBox box = s.GpiQueryTextBox(std::string(100000, 'H'));
  EXPECT_EQ(box[TxtboxConcat].x, static_cast<int32_t>(TextExtentLimit));
  EXPECT_EQ(box[TxtboxTopRight].x, static_cast<int32_t>(TextExtentLimit));
  EXPECT_GT(box[TxtboxTopLeft].y, 0);
  painter.end();
}

// Of a very long text only the part that can reach the device is drawn, with the same ink as
// the whole text would leave, whether it runs off the right edge or comes in from the left.
TEST(PainterSurface, LongTextsDrawOnlyWhatReachesTheDevice) {
  for (auto mode : {PainterSurface::TextMode::Glyphs, PainterSurface::TextMode::Outlines}) {
    auto paint = [mode](size_t length, bool fromLeft) {
      QImage image(Width, Height, QImage::Format_ARGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      PainterSurface s(painter, Height, mode);
      s.UseRgbColors();
      s.GpiSetColor(0x000000);
      s.GpiCreateLogFont(54, {"Helvetica", 0});
      s.GpiSetCharSet(54);
      s.GpiSetCharBox(MakeFixed(40), MakeFixed(40));
      const std::string text(length, 'H');
      const int32_t width = s.GpiQueryTextBox(text)[TxtboxConcat].x;
      s.GpiCharStringAt({fromLeft ? 150 - width : 20, 30}, text);
      painter.end();
      return image;
    };
    // An H is 1479/2048 em wide: 256 of them in the 40-unit box take a whole number of units,
    // so the text ending at 150 ends there exactly, its glyphs in the same places either way.
    EXPECT_EQ(paint(300032, false), paint(1024, false));
    const QImage tail = paint(300032, true);
    EXPECT_EQ(tail, paint(1024, true));
    const Extent e = InkExtent(tail);
    EXPECT_EQ(e.left, 0);
    EXPECT_NEAR(e.right, 150, 4);
  }
}

// Device points of a damaged song reach ±2^28 (and a little beyond where the drawing adds its
// offsets): boxes, lines, paths and circles out there still paint what falls on the image.
TEST(PainterSurface, ShapesAtTheDeviceLimitStillPaint) {
  constexpr int32_t Far = (1 << 28) + 10;
  const QImage filled = Paint([](DrawingSurface& s) {
    s.GpiMove({-Far, -Far});
    s.GpiBox(DroFill, {Far, Far});
  });
  EXPECT_TRUE(Inked(filled, 0, 0));
  EXPECT_TRUE(Inked(filled, Width - 1, Height - 1));
  const QImage outlined = Paint([](DrawingSurface& s) {
    s.GpiMove({-Far, 10});
    s.GpiBox(DroOutline, {Far, Far});
    s.GpiMove({50, -Far});
    s.GpiLine({50, Far});
    s.GpiBeginPath(1);
    s.GpiMove({100, -Far});
    const GpiPoint spline[] = {{Far, -Far}, {Far, Far}, {100, Far}};
    s.GpiPolySpline(spline);
    s.GpiEndPath();
    s.GpiFillPath(1, FpathAlternate);
    s.GpiMove({0, 0});
    s.GpiFullArc(DroOutline, 0x7fffff80);
  });
  EXPECT_TRUE(Inked(outlined, 20, 10));  // the outline's lower edge
  EXPECT_FALSE(Inked(outlined, 20, 60));
  EXPECT_TRUE(Inked(outlined, 50, 60));   // the line
  EXPECT_TRUE(Inked(outlined, 150, 60));  // inside the filled spline path
}

TEST(PainterSurface, LogicalFontsReportWhetherTheirFaceExists) {
  QImage image(10, 10, QImage::Format_ARGB32);
  QPainter painter(&image);
  PainterSurface s(painter, 10);
  EXPECT_TRUE(s.GpiCreateLogFont(54, {"Times New Roman", 0}));
  EXPECT_TRUE(s.GpiCreateLogFont(55, {"Helv Bold", 0}));
  EXPECT_FALSE(s.GpiCreateLogFont(56, {"No Such Face Anywhere", 0}));
  EXPECT_FALSE(s.GpiCreateLogFont(0, {"Times New Roman", 0}));
  painter.end();
}

// A picture lands on its target counted from the lower left, and on a device of pixel ratio 2
// it is rendered at the device's pixels: a stripe half a unit wide stays one solid pixel.
TEST(PainterSurface, BitmapsFillTheirTargetAtTheDevicePixels) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("picture.svg"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
    <rect x="0" y="0" width="24" height="12" fill="#ff0000"/>
    <rect x="12" y="12" width="0.5" height="12" fill="#000000"/></svg>)");
  file.close();
  QImage image(2 * Width, 2 * Height, QImage::Format_ARGB32);
  image.setDevicePixelRatio(2.0);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    PainterSurface surface(painter, Height);
    surface.GpiBitBlt({path.toStdString(), 24, 24}, {10, 20, 34, 44});
  }
  // Device pixel of a surface point: y counted from the bottom row, both doubled.
  auto at = [&](int dx, int dy) { return image.pixel(dx, 2 * Height - 1 - dy); };
  EXPECT_EQ(at(20, 87), qRgb(255, 0, 0));  // top left of the target: the red half
  EXPECT_EQ(at(67, 64), qRgb(255, 0, 0));
  EXPECT_EQ(at(19, 87), qRgb(255, 255, 255));  // just left of the target
  EXPECT_EQ(at(20, 88), qRgb(255, 255, 255));  // just above it
  EXPECT_EQ(at(20, 40), qRgb(255, 255, 255));  // the lower half is transparent
  EXPECT_EQ(at(20, 39), qRgb(255, 255, 255));  // just below the target
  EXPECT_EQ(at(44, 50), qRgb(0, 0, 0));        // the stripe: one device pixel, solid
  EXPECT_EQ(at(45, 50), qRgb(255, 255, 255));
  EXPECT_EQ(at(43, 50), qRgb(255, 255, 255));
}

TEST(MusicFontLoader, ReportsAMissingFontFile) {
  EXPECT_FALSE(LoadMusicFont("/nonexistent/quavel"));
}

}  // namespace
}  // namespace quavel
