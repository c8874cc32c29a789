// The main window's speed: start-up to the first song window, opening and saving the large
// song on the workers, and the longest the event loop stands still meanwhile; the song window's
// key presses, full repaints, the way into score mode and Strg+P until the sequencer is ready.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>

#include "bench/BenchSongs.h"
#include "dialogs/PlayDialog.h"
#include "midi/SoundSettings.h"
#include "model/Commands.h"
#include "model/SongFile.h"
#include "shell/DocumentWindows.h"
#include "shell/MainWindow.h"
#include "shell/SongWindow.h"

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

// Beats every millisecond while it lives and keeps the longest time between two beats: how
// long the GUI thread stood still, also inside a command that runs before the loop turns again.
class Heartbeat {
 public:
  Heartbeat() {
    clock_.start();
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
    timer_.start();
  }
  double LongestMs() const { return static_cast<double>(longest_) / 1e6; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0, longest_ = 0;
};

// Help is never asked for while the benchmarks run.
class NoHelp final : public HelpDesk {
 public:
  void ShowPanel(int) override {}
  void ShowIndex() override {}
  void ShowContents() override {}
  void ShowAbout(QWidget&) override {}
};
NoHelp noHelp;

// Sound into a file: the benchmarks that play need no sound card.
ProfileData BenchProfile() {
  ProfileData profile;
  profile.sound.soundFont = FallbackSoundFont;
  profile.sound.audioDriver = "file";
  profile.sound.audioFile = bench::BenchPath("quavel-shell-bench.wav");
  return profile;
}

void BM_StartUpToFirstSongWindow(benchmark::State& state) {
  for (auto _ : state) {
    MainWindow window{ProfileData{}, noHelp};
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
  MainWindow window{ProfileData{}, noHelp};
  window.show();
  double gap = 0;
  for (auto _ : state) {
    window.documents().OpenPath(path);
    const std::shared_ptr<Song> song = window.documents().FindCurrentSong();
    if (!song) {
      state.SkipWithError("the song did not open in a window");
      break;
    }
    gap = std::max(gap, RunUntil([&] { return !song->loading; }));
    QCoreApplication::processEvents();  // the title and status after the load
    state.PauseTiming();
    window.documents().CloseCurrentSong();
    // The closed window and its song go before the next open, which would bring it up again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["longest_gui_gap_ms"] = gap;
}
BENCHMARK(BM_OpenLargeSongUntilUsable)->Unit(benchmark::kMillisecond);

void BM_SaveLargeSong(benchmark::State& state) {
  const std::string path = LargeSongFile();
  MainWindow window{ProfileData{}, noHelp};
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

// The large song open in a maximized window, with the cursor on the last bar of track 5.
struct LargeSongWindow {
  MainWindow window{BenchProfile(), noHelp};
  std::shared_ptr<Song> song;
  SongWindow* songWindow = nullptr;

  LargeSongWindow() {
    window.resize(1200, 900);
    window.show();
    window.documents().OpenPath(LargeSongFile());
    song = window.documents().FindCurrentSong();
    RunUntil([&] { return !song->loading; });
    songWindow = window.documents().WindowOf(song.get());
    songWindow->showMaximized();
    songWindow->editor().setFocus();
    Key(Qt::Key_Down, 5);
    Key(Qt::Key_End, 1);
    QCoreApplication::processEvents();
  }
  void Key(int key, int times = 1) {
    for (int i = 0; i < times; ++i) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QCoreApplication::sendEvent(&songWindow->editor(), &press);
    }
  }
  // Until the window has painted what the key invalidated.
  void Painted() { QCoreApplication::processEvents(); }
};

// One key press in bar mode (a note inserted, then deleted again) from the key event to the
// finished repaint.
void BM_KeyPressToRepaint(benchmark::State& state) {
  LargeSongWindow w;
  w.Key(Qt::Key_Return);  // bar mode on bar 1,999
  w.Painted();
  w.Key(Qt::Key_Up, 3);  // a free cell: the insertion asks no question
  w.Painted();
  bool insert = true;
  for (auto _ : state) {
    w.Key(insert ? Qt::Key_Insert : Qt::Key_Delete);
    w.Painted();
    insert = !insert;
  }
}
BENCHMARK(BM_KeyPressToRepaint)->Unit(benchmark::kMicrosecond);

// From the score-mode command until the first page is on the screen (the layout of the whole
// song runs first, on the layout worker).
void BM_ScoreModeFirstPage(benchmark::State& state) {
  LargeSongWindow w;
  double gap = 0;
  for (auto _ : state) {
    Heartbeat beat;
    w.window.DispatchCommand(CmdScoreMode);
    RunUntil([&] { return !w.window.documents().HasJobsFor(w.song.get()); });
    w.songWindow->editor().repaint();
    QCoreApplication::processEvents();
    gap = std::max(gap, beat.LongestMs());
    state.PauseTiming();
    w.window.DispatchCommand(CmdTrackMode);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["longest_gui_gap_ms"] = gap;
}
BENCHMARK(BM_ScoreModeFirstPage)->Unit(benchmark::kMillisecond);

// Strg+P on the large song until the play dialog's sequencer is ready (the title shows the
// song), with the longest stand-still of the GUI thread on the way.
void BM_PlayCommandUntilReady(benchmark::State& state) {
  LargeSongWindow w;
  const QString title = QString::fromStdString(w.song->name);
  auto ready = [&] {
    PlayDialog* dialog = PlayDialog::Current();
    auto* field = dialog ? dialog->findChild<QLabel*>(QStringLiteral("id3006")) : nullptr;
    return field && field->text() == title;
  };
  double gap = 0;
  for (auto _ : state) {
    Heartbeat beat;
    w.window.DispatchCommand(CmdPlay);
    RunUntil(ready);
    QCoreApplication::processEvents();
    gap = std::max(gap, beat.LongestMs());
    state.PauseTiming();
    if (PlayDialog* dialog = PlayDialog::Current()) dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
  state.counters["longest_gui_gap_ms"] = gap;
}
BENCHMARK(BM_PlayCommandUntilReady)->Unit(benchmark::kMillisecond);

// Answers the print command's dialogs: "PDF-Datei" in the printer choice, every page in the
// options, `pdf` in the file dialog; the progress dialog closes by itself.
class PrintDialogAnswers {
 public:
  explicit PrintDialogAnswers(QString pdf) : pdf_(std::move(pdf)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
    timer_.start();
  }

 private:
  void Answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == answered_) return;
    if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      answered_ = modal;
      files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(pdf_);
      QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
    } else if (auto* list = modal->findChild<QListWidget*>(QStringLiteral("id3030"))) {
      answered_ = modal;
      list->setCurrentRow(list->count() - 1);  // "PDF-Datei" comes last
      modal->findChild<QPushButton*>(QStringLiteral("id3028"))->click();
    } else if (modal->windowTitle() == QStringLiteral("Druck-Optionen")) {
      answered_ = modal;
      modal->findChild<QPushButton*>(QStringLiteral("id1"))->click();
    }
  }

  QString pdf_;
  QPointer<QWidget> answered_;
  QTimer timer_;
};

// Printing the large song (in track mode, so the layout is made for the print) into a PDF
// file, from the command until the progress dialog has closed, with the longest stand-still.
void BM_PrintLargeSongToPdf(benchmark::State& state) {
  LargeSongWindow w;
  const QString pdf = QString::fromStdString(bench::BenchPath("quavel-shell-bench.pdf"));
  double gap = 0;
  for (auto _ : state) {
    QFile::remove(pdf);  // no question about replacing it
    PrintDialogAnswers answers(pdf);
    Heartbeat beat;
    w.window.DispatchCommand(CmdPrint);
    // The page choice, the file dialog and the progress dialog follow the layout.
    RunUntil([&] { return !w.window.documents().HasJobsFor(w.song.get()); });
    QCoreApplication::processEvents();
    gap = std::max(gap, beat.LongestMs());
  }
  state.counters["pages"] = LayoutValuesOf(*w.song).pageCount;
  state.counters["longest_gui_gap_ms"] = gap;
}
BENCHMARK(BM_PrintLargeSongToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// A full repaint of each mode's view in the maximized window.
void BM_FullRepaint(benchmark::State& state) {
  LargeSongWindow w;
  const int mode = static_cast<int>(state.range(0));
  if (mode == 1) w.Key(Qt::Key_Return);
  if (mode == 2) {
    w.window.DispatchCommand(CmdScoreMode);
    RunUntil([&] { return !w.window.documents().HasJobsFor(w.song.get()); });
  }
  QCoreApplication::processEvents();
  for (auto _ : state) w.songWindow->editor().repaint();
}
BENCHMARK(BM_FullRepaint)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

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
