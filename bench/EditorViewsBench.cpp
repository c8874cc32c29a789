// Painting the song window's track view and bar view: one full repaint of each into a
// 1000 × 700 QImage, on a 16-track × 2,000-bar song with the cursor on the last bar.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "editor/BarView.h"
#include "editor/EditorGeometry.h"
#include "editor/TrackView.h"
#include "screen/PainterSurface.h"
#include "surface/RecordingSurface.h"

namespace quavel {
namespace {

constexpr int ImageWidth = 1000, ImageHeight = 700, Bars = 2000;
const FontAttributes ViewFont{"Helvetica Bold", 0};

// Every bar holds a few notes (one of them a labelled triplet) and a lyric; every eighth bar
// carries a repeat sign. The cursor stands on the last bar of track 5, scrolled into view as
// the input leaves it: the cursor column is the last whole column of the window.
std::unique_ptr<Song> LongSong() {
  auto song = std::make_unique<Song>();
  NewSong(*song, 1);
  for (Track& track : song->tracks) {
    for (int b = 0; b < Bars; ++b) {
      auto bar = NewBar();
      for (int n = 0; n < 4; ++n) {
        const uint16_t attributes = n == 1 ? (NoteTriplet | NoteStaccato) : 0;
        LinkAtHead(bar->notes, Note{static_cast<int8_t>(n * 16), 16,
                                    static_cast<uint8_t>(55 + (n * 3 + b) % 12), attributes, 0});
      }
      LyricEntry words = NewLyricEntry();
      words.verses[0] = Cp850String::FromUtf8("Silbe");
      LinkAtHead(bar->lyrics, words);
      if (b % 8 == 0) bar->flags = BarRepeatStart;
      track.bars.push_back(std::move(bar));
    }
  }
  song->cursorTrack = 5;
  song->cursorBar = Bars - 1;
  song->anchorBar = Bars - 1;
  const int columns = (ImageWidth - FirstColumnX) / BarColumnWidth;
  song->firstBar = song->cursorBar - (columns - 1);
  song->cursorPitch = 60;
  song->pitchScroll = 34;
  return song;
}

using PaintView = void (*)(const Song&, DrawingSurface&, const GpiRect&, int, int,
                           const FontAttributes&);

void PaintIntoImage(benchmark::State& state, PaintView paint) {
  auto song = LongSong();
  QImage image(ImageWidth, ImageHeight, QImage::Format_RGB32);
  const GpiRect whole{0, 0, ImageWidth, ImageHeight};
  for (auto _ : state) {
    QPainter painter(&image);
    PainterSurface surface(painter, ImageHeight);
    // As the song window paints the bar view: its lines and boxes sit on whole pixels.
    if (paint == &PaintBarView) painter.setRenderHint(QPainter::Antialiasing, false);
    paint(*song, surface, whole, ImageHeight, ImageWidth, ViewFont);
  }
}

void PaintIntoRecorder(benchmark::State& state, PaintView paint) {
  auto song = LongSong();
  const GpiRect whole{0, 0, ImageWidth, ImageHeight};
  for (auto _ : state) {
    RecordingSurface surface;
    paint(*song, surface, whole, ImageHeight, ImageWidth, ViewFont);
    benchmark::DoNotOptimize(surface.calls().size());
  }
}

void BM_TrackViewIntoImage(benchmark::State& state) {
  PaintIntoImage(state, PaintTrackView);
}
BENCHMARK(BM_TrackViewIntoImage)->Unit(benchmark::kMillisecond);

void BM_BarViewIntoImage(benchmark::State& state) {
  PaintIntoImage(state, PaintBarView);
}
BENCHMARK(BM_BarViewIntoImage)->Unit(benchmark::kMillisecond);

// The painting code alone, without rasterising.
void BM_TrackViewIntoRecorder(benchmark::State& state) {
  PaintIntoRecorder(state, PaintTrackView);
}
BENCHMARK(BM_TrackViewIntoRecorder)->Unit(benchmark::kMicrosecond);

void BM_BarViewIntoRecorder(benchmark::State& state) {
  PaintIntoRecorder(state, PaintBarView);
}
BENCHMARK(BM_BarViewIntoRecorder)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quavel

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
