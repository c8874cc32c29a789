// The main window's speed: start-up to the first song window, opening and saving the large
// song on the workers, and the longest the event loop stands still meanwhile.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <memory>

#include "bench/BenchSongs.h"
#include "model/Commands.h"
#include "model/SongFile.h"
#include "shell/DocumentWindows.h"
#include "shell/MainWindow.h"

namespace quavel {
namespace {

// Runs the event loop until `done` says so; returns the longest gap between two turns of the
// loop in milliseconds (what a user would feel as a frozen window).
double RunUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0, longest = 0;
  while (!done()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
  }
  return static_cast<double>(longest) / 1e6;
}

void BM_StartUpToFirstSongWindow(benchmark::State& state) {
  for (auto _ : state) {
    MainWindow window{ProfileData{}};
    window.show();
    window.DispatchCommand(CmdNew);
    RunUntil([&] { return !window.documents().songs().songs.empty(); });
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_StartUpToFirstSongWindow)->Unit(benchmark::kMillisecond);

const std::string& LargeSongFile() {
  static const std::string path = [] {
    const std::string p = bench::BenchPath("quavel-shell-bench.mus");
    auto song = bench::SixteenthsSong();
    WriteSongFile(*song, p);
    return p;
  }();
  return path;
}

void BM_OpenLargeSongUntilUsable(benchmark::State& state) {
  const std::string path = LargeSongFile();
  MainWindow window{ProfileData{}};
  window.show();
  double gap = 0;
  for (auto _ : state) {
    window.documents().OpenPath(path);
    const std::shared_ptr<Song> song = window.documents().FindCurrentSong();
    gap = std::max(gap, RunUntil([&] { return !song->loading; }));
    QCoreApplication::processEvents();  // the title and status after the load
    state.PauseTiming();
    window.documents().CloseCurrentSong();
    state.ResumeTiming();
  }
  state.counters["longest_gui_gap_ms"] = gap;
}
BENCHMARK(BM_OpenLargeSongUntilUsable)->Unit(benchmark::kMillisecond);

void BM_SaveLargeSong(benchmark::State& state) {
  const std::string path = LargeSongFile();
  MainWindow window{ProfileData{}};
  window.show();
  window.documents().OpenPath(path);
  const std::shared_ptr<Song> song = window.documents().FindCurrentSong();
  RunUntil([&] { return !song->loading; });
  double gap = 0;
  for (auto _ : state) {
    window.DispatchCommand(CmdSave);
    gap = std::max(gap, RunUntil([&] { return !window.documents().HasJobsFor(song.get()); }));
  }
  state.counters["longest_gui_gap_ms"] = gap;
}
BENCHMARK(BM_SaveLargeSong)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quavel

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
