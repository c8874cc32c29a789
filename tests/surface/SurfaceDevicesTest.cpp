// The same drawing through the surface on a window, an image and an SVG lands in the same
// place on each.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QWidget>
#include <functional>

#include "surface/PainterSurface.h"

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

}  // namespace
}  // namespace quavel
