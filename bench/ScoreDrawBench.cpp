// Drawing score pages: one full page into a QImage at 100 % (the score view's paint), and a
// 50-page PDF (printing to a file).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <memory>

#include "drawing/ScorePage.h"
#include "layout/ScoreLayout.h"
#include "screen/MusicFont.h"
#include "screen/PainterSurface.h"
#include "surface/RecordingSurface.h"

namespace quavel {
namespace {

// Two staves joined by a brace; bars of beamed eighths with a slur and a lyric line, quarters
// and rests in the lower staff.
std::unique_ptr<Song> BusySong(int bars) {
  auto song = std::make_unique<Song>();
  NewSong(*song, 1);
  song->info.key = 2;
  song->tracks[1].clef = 2;
  for (int b = 0; b < bars; ++b) {
    auto upper = NewBar();
    for (int i = 0; i < 8; ++i) {
      // Notes 0 to 2 and 4 to 6 carry the beam flag, 3 and 7 do not, which gives two groups of
      // four. The slur flag sits on the first three notes only.
      const uint16_t attributes = (i % 4 != 3 ? NoteBeam : 0) | (i < 3 ? NoteLegato : 0);
      // Positions 0 to 56 in steps of 8 fill a bar of 64 units. Pitches stay within 50 to 63: bar
      // 0 gets 50, 53, 56, 59, 62, then wraps to 51, 54, 57.
      upper->notes.push_back({static_cast<int8_t>(8 * i), 8,
                              static_cast<uint8_t>(50 + (i * 3 + b) % 14), attributes, 0});
    }
    LyricEntry words = NewLyricEntry();
    words.verses[0] = Cp850String::FromUtf8("la");
    upper->lyrics.push_back(words);
    auto lower = NewBar();
    // The pitch cycles through 31 to 37 every seven bars. Units 16 to 31 stay empty, which leaves
    // room for a rest before the note at 32.
    lower->notes.push_back({0, 16, static_cast<uint8_t>(31 + b % 7), NoteStaccato, 0});
    lower->notes.push_back({32, 32, 36, 0, 0});
    song->tracks[0].bars.push_back(std::move(upper));
    song->tracks[1].bars.push_back(std::move(lower));
  }
  song->settings.brackets.push_back(Bracket{0, 1, 1});
  // Runs last so that the layout covers all the bars and the bracket.
  BuildScoreLayout(*song);
  return song;
}

void BM_DrawPageIntoImage(benchmark::State& state) {
  auto song = BusySong(200);
  QImage image(742, 1021, QImage::Format_RGB32);
  ScoreTarget target;
  // The image height also goes to the surface and the rectangle; keep the three in step.
  target.clientTop = image.height();
  for (auto _ : state) {
    QPainter painter(&image);
    PainterSurface surface(painter, image.height());
    DrawScorePage(*song, surface, GpiRect{0, 0, image.width(), image.height()}, target);
  }
  // Counts the systems of the whole song, not of the page drawn.
  state.counters["systems"] = static_cast<double>(LayoutOf(*song)->systems.size());
}
BENCHMARK(BM_DrawPageIntoImage)->Unit(benchmark::kMillisecond);

// The drawing code alone, without rasterising.
void BM_DrawPageIntoRecorder(benchmark::State& state) {
  auto song = BusySong(200);
  ScoreTarget target;
  // Same song and page size as the image benchmark, so the two times can be compared.
  target.clientTop = 1021;
  for (auto _ : state) {
    RecordingSurface surface;
    DrawScorePage(*song, surface, GpiRect{0, 0, 742, 1021}, target);
    benchmark::DoNotOptimize(surface.calls().size());
  }
}
BENCHMARK(BM_DrawPageIntoRecorder)->Unit(benchmark::kMillisecond);

void BM_WritePdf50Pages(benchmark::State& state) {
  auto song = BusySong(1200);
  const int pages = std::min(50, LayoutValuesOf(*song).pageCount);
  for (auto _ : state) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    // Device pixels per millimetre across an A4 page, the writer's default size: with no margins,
    // 300 dpi gives about 2480 / 210 = 11.8. Resolution and margins must be set before this, as
    // width() depends on both.
    const float deviceScale = static_cast<float>(writer.width()) / 210.0f;
    for (int page = 1; page <= pages; ++page) {
      // The writer already has its first page once the painter begins; a call for page 1 would
      // leave a blank sheet in front.
      if (page > 1) writer.newPage();
      const ScoreTarget target = PrinterTarget(page, deviceScale, writer.height());
      PainterSurface surface(painter, writer.height());
      DrawScorePage(*song, surface, GpiRect{0, 0, writer.width(), writer.height()}, target);
    }
    // Ending the painter completes the PDF, so the size is taken only afterwards.
    painter.end();
    state.counters["bytes"] = static_cast<double>(bytes.size());
  }
  state.counters["pages"] = pages;
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WritePdf50Pages)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quavel

int main(int argc, char** argv) {
  // Set before the application object, which picks its platform when constructed; a value already
  // in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  quavel::LoadMusicFont();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
