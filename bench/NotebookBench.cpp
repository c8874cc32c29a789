// The score settings notebook on the large song (16 tracks x 2,000 bars): opening it with all
// its pages, and the song's new layout after a change on a page (a margin breaks the systems
// anew; hiding a track in score mode reruns the full layout).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <memory>

#include "bench/BenchSongs.h"
#include "layout/ScoreLayout.h"
#include "notebook/Notebook.h"

namespace quavel {
namespace {

std::unique_ptr<Song> LaidOutSong() {
  auto song = bench::SixteenthsSong();
  song->editMode = ScoreMode;
  BuildScoreLayout(*song);
  return song;
}

void BM_OpenNotebook(benchmark::State& state) {
  auto song = LaidOutSong();
  for (auto _ : state) {
    NoteOptionsDialog dialog(*song, NotebookHooks{});
    dialog.show();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_OpenNotebook)->Unit(benchmark::kMillisecond);

QWidget* PageControl(NoteOptionsDialog& dialog, const char* page, const char* id) {
  return dialog.findChild<QWidget*>(QString::fromLatin1(page))
      ->findChild<QWidget*>(QString::fromLatin1(id));
}

// Arg 0: the left margin on the "Layout" page; arg 1: "Spur darstellen" of a track page.
void BM_RelayoutAfterChange(benchmark::State& state) {
  auto song = LaidOutSong();
  NoteOptionsDialog dialog(*song, NotebookHooks{});
  dialog.show();
  QCoreApplication::processEvents();
  auto* margin = static_cast<QLineEdit*>(PageControl(dialog, "dialog2016", "id3038"));
  auto* shown = static_cast<QCheckBox*>(PageControl(dialog, "dialog2021", "id3061"));
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    if (state.range(0) == 0) {
      margin->setText(flip ? QStringLiteral("2 cm") : QStringLiteral("1 cm"));
      Q_EMIT margin->editingFinished();
    } else {
      shown->setChecked(!flip);
    }
  }
}
BENCHMARK(BM_RelayoutAfterChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
