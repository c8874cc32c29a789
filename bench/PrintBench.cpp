// Printing the 16 x 2,000-bar song into a PDF file as the print worker does, pages per second.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <atomic>
#include <filesystem>

#include "bench/BenchSongs.h"
#include "layout/ScoreLayout.h"
#include "printing/PrintJob.h"
#include "screen/MusicFont.h"

namespace quavel::bench {
namespace {

void BM_PrintSongToPdf(benchmark::State& state) {
  std::shared_ptr<Song> song = SixteenthsSong();
  BuildScoreLayout(*song);
  // The count comes out of the layout, so it is read only after BuildScoreLayout.
  const int pages = LayoutValuesOf(*song).pageCount;
  PrintJob job;
  job.queue.description = QStringLiteral("PDF-Datei");
  job.queue.pdfFile = true;
  job.pdfPath = QString::fromStdString(BenchPath("quavel-print-bench.pdf"));
  job.choice = {true, true, 1, pages};
  for (auto _ : state) {
    // Copied inside the timed loop, so each iteration also pays for copying the song.
    job.song = CopySongForPrinting(*song);
    std::atomic<bool> abort{false};
    const PrintResult result = PrintSong(job, abort, {});
    if (result.outcome != PrintOutcome::Printed) state.SkipWithError(result.error.c_str());
  }
  state.counters["pages"] = pages;
  // kIsRate divides by the elapsed time: two iterations of 100 pages in 4 s give 50 pages/s.
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
  std::filesystem::remove(job.pdfPath.toStdString());
}
// Real time also counts waiting for the disk, which CPU time would leave out.
BENCHMARK(BM_PrintSongToPdf)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
}  // namespace quavel::bench

int main(int argc, char** argv) {
  // Qt gets its own argument list, which forces the offscreen platform whatever the environment
  // says and leaves argv to the benchmark library. Qt keeps referring to qtArgc and qtArgv, so
  // both must outlive app.
  static char platform[] = "-platform", offscreen[] = "offscreen";
  int qtArgc = 3;
  char* qtArgv[] = {argv[0], platform, offscreen, nullptr};
  QGuiApplication app(qtArgc, qtArgv);
  quavel::LoadMusicFont();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
