#include "cli/ScoreOutput.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "cli/ScorePages.h"
#include "drawing/ScorePage.h"
#include "layout/ScoreLayout.h"
#include "screen/MusicFont.h"
#include "screen/PainterSurface.h"

namespace quavel::cli {
namespace {

// Pels per inch of the SVG page, as of a printed page: 210 mm of A4 become 2480 pels.
constexpr int SvgResolution = 300;
// The PNG is refused above this many pixels.
constexpr double MaxImagePixels = 100.0e6;

// Fonts and painting need a GUI application. The converter has no window: unless one exists
// already, an application on the offscreen platform lives for one output and is closed after
// it, so that the font machinery releases what it holds.
class GuiSession {
 public:
  GuiSession() {
    if (!QCoreApplication::instance()) {
      // The offscreen platform has no use for a runtime directory; its remark that none is set
      // would only clutter the converter's one-line messages.
      previousHandler_ = qInstallMessageHandler(QuietAboutRuntimeDir);
      quieted_ = true;
      own_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    LoadMusicFont();
  }
  ~GuiSession() {
    own_.reset();
    if (quieted_) qInstallMessageHandler(previousHandler_);
  }
  GuiSession(const GuiSession&) = delete;
  GuiSession& operator=(const GuiSession&) = delete;

 private:
  static QtMessageHandler previousHandler_;
  static void QuietAboutRuntimeDir(QtMsgType type, const QMessageLogContext& context,
                                   const QString& message) {
    if (message.startsWith("QStandardPaths: XDG_RUNTIME_DIR")) return;
    if (previousHandler_) {
      previousHandler_(type, context, message);
    } else {
      std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
  }
  bool quieted_ = false;

  int argc_ = 3;
  char arg0_[15] = "quavel-convert", arg1_[10] = "-platform", arg2_[10] = "offscreen";
  char* argv_[4] = {arg0_, arg1_, arg2_, nullptr};
  std::unique_ptr<QGuiApplication> own_;
};

QtMessageHandler GuiSession::previousHandler_ = nullptr;

// Draws a page as the print job does: 210 mm fill the printable width.
void DrawPrintedPage(const Song& song, PainterSurface& surface, int width, int height, int page) {
  const ScoreTarget target = PrinterTarget(page, static_cast<float>(width) / 210.0f, height);
  DrawScorePage(song, surface, GpiRect{0, 0, width, height}, target);
}

void WriteSvg(const ConvertOptions& options, const Song& song, ConvertResult& result) {
  const int page = PageInScore(options.page, LayoutValuesOf(song).pageCount, result);
  const int width = static_cast<int>(std::lround(210.0 / 25.4 * SvgResolution));
  const int height = static_cast<int>(std::lround(297.0 / 25.4 * SvgResolution));
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(width, height));
    svg.setViewBox(QRect(0, 0, width, height));
    svg.setResolution(SvgResolution);
    svg.setTitle(QString::fromStdString(song.settings.title.ToUtf8()));
    QPainter painter(&svg);
    painter.fillRect(QRect(0, 0, width, height), Qt::white);
    // Text as outlines: the file shows the music wherever the music font is not installed.
    PainterSurface surface(painter, height, PainterSurface::TextMode::Outlines);
    DrawPrintedPage(song, surface, width, height, page);
    painter.end();
  }
  SaveOutput(options.output, std::string_view(bytes.constData(), bytes.size()), result);
}

void WritePng(const ConvertOptions& options, const Song& song, ConvertResult& result) {
  const ScoreSettings& s = song.settings;
  const int page = PageInScore(options.page, LayoutValuesOf(song).pageCount, result);
  const float zoom = static_cast<float>(options.zoom);
  // The sheet 30 pixels from the top left corner, its shadow and as much room on the far sides.
  const double width = std::ceil(s.pageWidth * zoom) + 70.0;
  const double height = std::ceil(s.pageHeight * zoom) + 70.0;
  if (!(width > 0 && height > 0) || width * height > MaxImagePixels) {
    result.ok = false;
    result.error = "Das Bild wäre zu groß; bitte einen kleineren Zoom wählen.";
    return;
  }
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    PainterSurface surface(painter, image.height());
    // The score view at the top of the page, as a window shows it after a layout run.
    ScoreTarget target;
    target.page = page;
    target.scale = zoom;
    target.clientTop = image.height();
    DrawScorePage(song, surface, GpiRect{0, 0, image.width(), image.height()}, target);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) {
    result.ok = false;
    result.error = "Konnte das Bild nicht erzeugen.";
    return;
  }
  SaveOutput(options.output, std::string_view(bytes.constData(), bytes.size()), result);
}

}  // namespace

ConvertResult WritePngOutput(const ConvertOptions& options, Song& song) {
  ConvertResult result;
  GuiSession gui;
  BuildScoreLayout(song);
  WritePng(options, song, result);
  return result;
}

ConvertResult WriteSvgOutput(const ConvertOptions& options, Song& song) {
  ConvertResult result;
  GuiSession gui;
  BuildScoreLayout(song);
  WriteSvg(options, song, result);
  return result;
}

}  // namespace quavel::cli
