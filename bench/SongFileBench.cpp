// Saving and loading a large song beside a plain buffered write and read of the same bytes,
// and the cost of editing near the end of a long track.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench/BenchSongs.h"
#include "model/EditOps.h"
#include "model/SongFile.h"

namespace quavel {
namespace {

using bench::BenchPath;
// 16 tracks x 2,000 bars x 16 notes, a lyric entry in every fourth bar.
std::unique_ptr<Song> LargeSong() {
  return bench::SixteenthsSong(4);
}

void BM_WriteSongFile(benchmark::State& state) {
  auto song = LargeSong();
  const std::string path = BenchPath("quavel-bench.mus");
  for (auto _ : state) {
    if (!WriteSongFile(*song, path).ok) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_WriteSongFile)->Unit(benchmark::kMillisecond);

void BM_ReadSongFile(benchmark::State& state) {
  auto song = LargeSong();
  const std::string path = BenchPath("quavel-bench.mus");
  WriteSongFile(*song, path);
  for (auto _ : state) {
    auto loaded = std::make_unique<Song>();
    NewSong(*loaded, 1);
    if (!ReadSongFile(*loaded, path).ok) state.SkipWithError("load failed");
    state.PauseTiming();  // freeing the song is not part of loading it
    loaded.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadSongFile)->Unit(benchmark::kMillisecond);

// The decoding half of a load, from bytes in memory: what a load adds to reading the file.
void BM_DecodeSongFile(benchmark::State& state) {
  const std::string bytes = EncodeSongFile(*LargeSong());
  for (auto _ : state) {
    auto loaded = std::make_unique<Song>();
    NewSong(*loaded, 1);
    if (!DecodeSongFile(*loaded, bytes).ok) state.SkipWithError("decode failed");
    state.PauseTiming();
    loaded.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeSongFile)->Unit(benchmark::kMillisecond);

// The baseline: a plain buffered write (with the same flush to disk a save does) and read.
void BM_PlainWrite(benchmark::State& state) {
  const std::string bytes = EncodeSongFile(*LargeSong());
  const std::string path = BenchPath("quavel-bench.raw");
  for (auto _ : state) {
    std::string error;
    WriteFileAtomically(path, bytes, &error);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state) {
  const std::string path = BenchPath("quavel-bench.raw");
  {
    std::ofstream out(path, std::ios::binary);
    out << EncodeSongFile(*LargeSong());
  }
  for (auto _ : state) {
    std::string bytes;
    ReadWholeFile(path, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

// Moving the cursor to a bar and inserting (then deleting) a note there.
void BM_InsertNoteAtBar(benchmark::State& state) {
  auto song = LargeSong();
  SilentUi ui;
  song->editMode = BarMode;
  song->cursorPos = 2;
  song->cursorPitch = 100;
  for (auto _ : state) {
    song->cursorBar = static_cast<int32_t>(state.range(0));
    InsertNote(*song, ui);
    DeleteNote(*song, ui);
  }
  FreeUndoStack(*song);
}
BENCHMARK(BM_InsertNoteAtBar)->Arg(0)->Arg(1999);

}  // namespace
}  // namespace quavel

BENCHMARK_MAIN();
