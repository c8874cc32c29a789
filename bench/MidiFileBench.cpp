// Export and import of a large MIDI file beside a plain write and read of the same bytes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "base/AtomicFile.h"
#include "bench/BenchSongs.h"
#include "midi/MidiFileReader.h"
#include "midi/MidiFileWriter.h"

namespace quavel {
namespace {

using bench::BenchPath;
// 16 tracks x 2,000 bars of sixteenth notes.
std::unique_ptr<Song> LargeSong() {
  return bench::SixteenthsSong();
}

// Answers the overwrite question with Yes.
class YesUi : public SilentUi {
 public:
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
};

void BM_ExportMidiFile(benchmark::State& state) {
  auto song = LargeSong();
  std::string path = BenchPath("quavel-bench.mid");
  YesUi ui;
  for (auto _ : state) {
    if (ExportMidiFile(*song, path, ui) != MidiExportResult::Written) {
      state.SkipWithError("export failed");
    }
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ExportMidiFile)->Unit(benchmark::kMillisecond);

// The baseline of the export: the same bytes written the same way (temporary file, flush,
// rename).
void BM_PlainWriteMidiBytes(benchmark::State& state) {
  const std::string bytes = EncodeMidiFile(*LargeSong());
  const std::string path = BenchPath("quavel-bench-plain.mid");
  for (auto _ : state) WriteFileAtomically(path, bytes, nullptr);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainWriteMidiBytes)->Unit(benchmark::kMillisecond);

// Arg 0: the plain import; arg 1: with the dialog's first choices (rhythm rounded, parts split,
// beams, key found).
void BM_ImportMidiFile(benchmark::State& state) {
  const std::string path = BenchPath("quavel-bench-import.mid");
  const std::string bytes = EncodeMidiFile(*LargeSong());
  WriteFileAtomically(path, bytes, nullptr);
  const MidiImportOptions options =
      state.range(0) == 0 ? MidiImportOptions::Plain() : MidiImportOptions{};
  SilentUi ui;
  for (auto _ : state) {
    auto song = std::make_unique<Song>();
    NewSong(*song, 1);
    ImportMidiFile(*song, path, ui, options);
    state.PauseTiming();  // freeing the song is not part of importing it
    song.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ImportMidiFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The baseline of the import: reading the same bytes.
void BM_PlainReadMidiBytes(benchmark::State& state) {
  const std::string path = BenchPath("quavel-bench-import.mid");
  const std::string bytes = EncodeMidiFile(*LargeSong());
  WriteFileAtomically(path, bytes, nullptr);
  for (auto _ : state) {
    std::string read;
    ReadWholeFile(path, read);
    benchmark::DoNotOptimize(read.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainReadMidiBytes)->Unit(benchmark::kMillisecond);

// The two halves without the disk.
void BM_EncodeMidiFile(benchmark::State& state) {
  auto song = LargeSong();
  for (auto _ : state) benchmark::DoNotOptimize(EncodeMidiFile(*song));
}
BENCHMARK(BM_EncodeMidiFile)->Unit(benchmark::kMillisecond);

void BM_DecodeMidiFile(benchmark::State& state) {
  const std::string bytes = EncodeMidiFile(*LargeSong());
  SilentUi ui;
  for (auto _ : state) {
    auto song = std::make_unique<Song>();
    NewSong(*song, 1);
    DecodeMidiFile(*song, bytes, ui);
    state.PauseTiming();
    song.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DecodeMidiFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quavel

BENCHMARK_MAIN();
