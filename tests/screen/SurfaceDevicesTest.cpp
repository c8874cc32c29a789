// The same drawing through the surface on a window, an image and an SVG lands in the same
// place on each.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>

#include "screen/PainterSurface.h"
#include "tests/support/MissingTool.h"

namespace quavel {
namespace {

constexpr int Width = 120, Height = 80;

void DrawMarks(DrawingSurface& s) {
  s.UseRgbColors();
  s.GpiSetColor(0x000000);
  s.GpiMove({10, 10});
  s.GpiBox(DroFill, {29, 19}, 0, 0);  // lower left
  s.GpiMove({90, 60});
  s.GpiBox(DroFill, {109, 69}, 0, 0);  // upper right
}

class SurfaceWidget : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    PainterSurface surface(painter, height());
    DrawMarks(surface);
  }
};

// Dark at the centres of both boxes, light between them (image rows count from the top).
void ExpectMarks(const QImage& image, const char* device) {
  ASSERT_EQ(image.size(), QSize(Width, Height)) << device;
  EXPECT_LT(qGray(image.pixel(20, Height - 1 - 15)), 100) << device;
  EXPECT_LT(qGray(image.pixel(100, Height - 1 - 65)), 100) << device;
  EXPECT_GT(qGray(image.pixel(60, 40)), 200) << device;
  EXPECT_GT(qGray(image.pixel(20, Height - 1 - 65)), 200) << device;
}

TEST(SurfaceDevices, WindowImageAndSvgAgree) {
  QImage image(Width, Height, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    PainterSurface surface(painter, Height);
    DrawMarks(surface);
  }
  ExpectMarks(image, "image");

  SurfaceWidget widget;
  widget.resize(Width, Height);
  ExpectMarks(widget.grab().toImage().convertToFormat(QImage::Format_RGB32), "window");

  QByteArray svg;
  {
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(Width, Height));
    generator.setViewBox(QRect(0, 0, Width, Height));
    QPainter painter(&generator);
    painter.fillRect(QRect(0, 0, Width, Height), Qt::white);
    PainterSurface surface(painter, Height);
    DrawMarks(surface);
  }
  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid());
  QImage fromSvg(Width, Height, QImage::Format_RGB32);
  fromSvg.fill(Qt::white);
  {
    QPainter painter(&fromSvg);
    renderer.render(&painter);
  }
  ExpectMarks(fromSvg, "svg");
}

// Texts as a score page writes them: several in one font one after another in black, then red
// ones (the second in a box wider than high), then black again after the change of box.
void DrawTexts(DrawingSurface& s) {
  s.UseRgbColors();
  s.GpiSetColor(0x000000);
  s.GpiCreateLogFont(54, {"Helvetica", 0});
  s.GpiSetCharSet(54);
  s.GpiSetCharBox(MakeFixed(30), MakeFixed(30));
  s.GpiCharStringAt({10, 10}, "HH");
  s.GpiCharStringAt({70, 10}, "H");
  s.GpiSetColor(0xFF0000);
  s.GpiCharStringAt({10, 50}, "H");
  s.GpiSetCharBox(MakeFixed(40), MakeFixed(20));
  s.GpiCharStringAt({70, 50}, "H");
  s.GpiSetColor(0x000000);
  s.GpiSetCharBox(MakeFixed(30), MakeFixed(30));
  s.GpiCharStringAt({10, 90}, "H");
  s.GpiMove({70, 90});
  s.GpiLine({109, 90});
}

// The inked pixels of one text, image rows counted from the top; red or black as asked.
QRect Ink(const QImage& image, QRect area, bool red) {
  QRect ink;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const bool inked = c.green() < 100 && c.blue() < 100 && (red ? c.red() > 160 : c.red() < 100);
      if (inked) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

// A PDF page keeps its texts as glyphs of embedded fonts; drawn by a PDF renderer they land
// where the same texts land on an image, in their colours and their boxes' proportions.
TEST(SurfaceDevices, TextsOnAPdfPageLandWhereTheyLandOnAnImage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QUAVEL_NEED_PROGRAM("pdftoppm", "poppler-utils");

  constexpr int Side = 120;
  QImage image(Side, Side, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    PainterSurface surface(painter, Side);
    DrawTexts(surface);
  }
  {
    // One device unit per point, so that a rendering at 72 dpi has the image's pixels.
    QPdfWriter writer(dir.filePath("texts.pdf"));
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(Side, Side), QPageSize::Point),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    PainterSurface surface(painter, writer.height());
    DrawTexts(surface);
  }
  QProcess render;
  render.start("pdftoppm", {"-r", "72", "-png", "-singlefile", dir.filePath("texts.pdf"),
                            dir.filePath("texts")});
  ASSERT_TRUE(render.waitForFinished());
  ASSERT_EQ(render.exitCode(), 0) << "pdftoppm cannot read the PDF";
  const QImage pdf(dir.filePath("texts.png"));
  ASSERT_EQ(pdf.size(), image.size());

  struct Text {
    QRect area;  // image rows from the top
    bool red;
  };
  for (const Text& text :
       {Text{{0, 80, 60, 40}, false}, Text{{60, 80, 60, 40}, false}, Text{{0, 40, 60, 40}, true},
        Text{{60, 40, 60, 40}, true}, Text{{0, 0, 60, 40}, false}, Text{{60, 0, 60, 40}, false}}) {
    const QRect expected = Ink(image, text.area, text.red);
    const QRect drawn = Ink(pdf, text.area, text.red);
    ASSERT_FALSE(expected.isEmpty()) << text.area.x() << "," << text.area.y();
    EXPECT_NEAR(drawn.left(), expected.left(), 1) << text.area.x() << "," << text.area.y();
    EXPECT_NEAR(drawn.right(), expected.right(), 1) << text.area.x() << "," << text.area.y();
    EXPECT_NEAR(drawn.top(), expected.top(), 1) << text.area.x() << "," << text.area.y();
    EXPECT_NEAR(drawn.bottom(), expected.bottom(), 1) << text.area.x() << "," << text.area.y();
  }
}

}  // namespace
}  // namespace quavel
