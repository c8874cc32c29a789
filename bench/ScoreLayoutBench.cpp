// The full score layout run on a large song: 16 staves x 2,000 bars.
#include <benchmark/benchmark.h>

#include "bench/BenchSongs.h"
#include "layout/ScoreLayout.h"

namespace quavel {
namespace {

// Every bar of every track: eighths under beams, a tied half, sharps, a triplet group and a
// lyric syllable under each note of the first verse; the flat key adds respelling work.
std::unique_ptr<Song> MixedSong() {
  auto song = std::make_unique<Song>();
  NewSong(*song, 1);
  song->info.key = 9;
  for (int t = 0; t < TrackCount; ++t) {
    Track& track = song->tracks[t];
    track.clef = static_cast<uint8_t>(t % 3 == 2 ? 2 : 0);
    for (int b = 0; b < 2000; ++b) {
      auto bar = NewBar();
      bar->flags = b % 8 == 0 ? BarRepeatStart : (b % 8 == 7 ? BarRepeatEnd : 0);
      const int base = 40 + (b + t) % 14;
      auto add = [&](int position, int duration, int pitch, uint16_t attributes) {
        LinkAtHead(bar->notes, Note{static_cast<int8_t>(position), static_cast<uint8_t>(duration),
                                    static_cast<uint8_t>(pitch), attributes, 0});
        LyricEntry e = NewLyricEntry();
        e.position = static_cast<int16_t>(position);
        e.verses[0] = Cp850String::FromUtf8("la");
        LinkAtHead(bar->lyrics, e);
      };
      add(0, 8, base, NoteBeam);
      add(8, 8, base + 1, NoteBeam);
      add(16, 8, base + 4, 0);
      add(24, 8, base + 6, NoteTriplet);
      add(29, 8, base + 7, NoteTriplet);
      add(34, 8, base + 9, NoteTriplet);
      add(40, 40, base + 2, NoteLegato);  // runs past the bar: 32 + 8
      track.bars.push_back(std::move(bar));
    }
  }
  return song;
}

// 16 sixteenths per bar and staff: the most slots and pieces a plain bar gets.
std::unique_ptr<Song> DenseSong() {
  return bench::SixteenthsSong();
}

void Run(benchmark::State& state, Song& song) {
  for (auto _ : state) {
    BuildScoreLayout(song);
    benchmark::DoNotOptimize(LayoutValuesOf(song).pageCount);
  }
  size_t slots = 0;
  for (const BarColumn& column : LayoutOf(song)->columns) slots += column.slots.size();
  state.counters["slots"] = static_cast<double>(slots);
  state.counters["pages"] = LayoutValuesOf(song).pageCount;
}

void BM_BuildScoreLayoutMixed(benchmark::State& state) {
  auto song = MixedSong();
  Run(state, *song);
}
BENCHMARK(BM_BuildScoreLayoutMixed)->Unit(benchmark::kMillisecond);

void BM_BuildScoreLayoutDense(benchmark::State& state) {
  auto song = DenseSong();
  Run(state, *song);
}
BENCHMARK(BM_BuildScoreLayoutDense)->Unit(benchmark::kMillisecond);

// Stage 2 alone, as the settings notebook runs it.
void BM_BreakSystems(benchmark::State& state) {
  auto song = MixedSong();
  BuildScoreLayout(*song);
  for (auto _ : state) {
    BreakSystems(*song);
    benchmark::DoNotOptimize(LayoutValuesOf(*song).pageCount);
  }
}
BENCHMARK(BM_BreakSystems)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quavel

BENCHMARK_MAIN();
