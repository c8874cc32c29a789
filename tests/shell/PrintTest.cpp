// Printing from the main window to "PDF-Datei" through the real dialogs and the print worker:
// what arrives in the file, which sheets are printed, cancelling, printing from a copy, and
// failures that reach the user. CUPS queues are tested in CupsPrintTest.cpp.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>

#include "base/AtomicFile.h"
#include "layout/ScoreLayout.h"
#include "model/Commands.h"
#include "printing/PrintJob.h"
#include "printing/PrintSpooler.h"
#include "printing/PrinterQueues.h"
#include "shell/DocumentWindows.h"
#include "shell/MainWindow.h"
#include "shell/Profile.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/shell/ModalScript.h"
#include "tests/shell/PrintTestSupport.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

namespace fs = std::filesystem;

const QString PdfFile = QString::fromUtf8(PdfFileQueueText);

class PrintTest : public MainWindowFixture {
 protected:
  PrintTest() : MainWindowFixture(Window::Later) {}
  void SetUp() override {
    MainWindowFixture::SetUp();
    // No scheduler to be found, not even the machine's: only "PDF-Datei" is offered.
    qputenv("CUPS_SERVER", "/nonexistent/quavel-cups.sock");
    OpenMainWindow();
    window->show();
    // The queue list comes in the background; the printer dialog offers what has arrived.
    for (int i = 0; i < 3000 && !window->printing().TakeArrivedQueues(); ++i) QThread::msleep(10);
  }
  std::shared_ptr<Song> OpenExample(const char* name) {
    window->documents().OpenPath(std::string(QUAVEL_EXAMPLES) + "/" + name);
    std::shared_ptr<Song> song = window->documents().FindCurrentSong();
    window->documents().WaitForJobs(song.get());
    QCoreApplication::processEvents();
    return song;
  }
  // A new song with one long track: several pages.
  std::shared_ptr<Song> LongSong() {
    window->DispatchCommand(CmdNew);
    std::shared_ptr<Song> song = window->documents().FindCurrentSong();
    for (int b = 0; b < 160; ++b) {
      std::vector<N> notes;
      for (int n = 0; n < 16; ++n) notes.push_back({n * 4, 4, 40 + (n * 5 + b) % 30});
      AddBar(*song, 0, notes);
    }
    return song;
  }
  void Run(int command, ModalScript& script) {
    Dispatch(command);
    EXPECT_TRUE(script.done()) << "dialogs left unanswered";
  }
  // The print command's page choice follows the layout the layout worker makes for it.
  void Dispatch(int command) {
    window->DispatchCommand(command);
    if (std::shared_ptr<Song> song = window->documents().FindCurrentSong()) {
      window->documents().WaitForJobs(song.get());
    }
    QCoreApplication::processEvents();
  }
  // Holds the print worker until `release` is set, so a test can act before a job starts.
  std::promise<void> HoldPrintWorker() {
    std::promise<void> release;
    auto held = release.get_future().share();
    window->printing().worker().Post(
        marker, {}, [held](const std::shared_ptr<Song>&, const std::string&) { held.wait(); });
    return release;
  }
  // Waits for every job posted so far, then delivers what they reported.
  void FinishPrintJobs() {
    window->printing().worker().Post(marker, {},
                                     [](const std::shared_ptr<Song>&, const std::string&) {});
    window->printing().worker().WaitFor(marker.get());
    QCoreApplication::processEvents();
  }

  std::shared_ptr<Song> marker = std::make_shared<Song>();
};

TEST_F(PrintTest, WithoutPrinterQueuesTheListsOfferPdfFile) {
  const std::vector<PrinterQueue> none = PrinterQueuesOf({});
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].description, PdfFile);
  EXPECT_TRUE(none[0].pdfFile);

  // This test runs with no scheduler: both dialogs list "PDF-Datei", and it stays chosen.
  QStringList listed;
  ModalScript script;
  script.Then([&](QWidget* dialog) {
    auto* list = Control<QListWidget>(dialog, 3030);
    for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
    Control<QPushButton>(dialog, 1)->click();
  });
  Run(CmdPrinterSetup, script);
  EXPECT_EQ(listed.back(), PdfFile);
  EXPECT_EQ(window->printing().queues()[window->printing().selectedQueue()].description, PdfFile);
}

TEST_F(PrintTest, PrintsAbendliedIntoAPdfFileAsTheConverterDrawsIt) {
  std::shared_ptr<Song> song = OpenExample("Abendlied.mus");
  ASSERT_GT(song->tracks[0].barCount(), 0);
  ModalScript script;
  ChoosePrinter(script, PdfFile);
  script.Then([](QWidget* dialog) { Control<QPushButton>(dialog, 1)->click(); });
  script.ChooseFile(P("abendlied.pdf")).MayPass("Datei drucken");
  Run(CmdPrint, script);
  FinishPrintJobs();

  const int pages = LayoutValuesOf(*song).pageCount;
  ASSERT_GE(pages, 1);
  EXPECT_EQ(PdfPageCount(P("abendlied.pdf")), pages);
  const int converted = std::system((std::string(QUAVEL_CONVERT) + " '" + QUAVEL_EXAMPLES +
                                     "/Abendlied.mus' '" + P("convert.pdf") + "'")
                                        .c_str());
  ASSERT_EQ(converted, 0);
  const QImage printed = RenderPdfPage(P("abendlied.pdf"), 1, P("printed"));
  const QImage drawn = RenderPdfPage(P("convert.pdf"), 1, P("drawn"));
  EXPECT_GT(InkShare(printed), 0.005);
  EXPECT_LT(DifferingShare(printed, drawn), 0.01);
}

TEST_F(PrintTest, LeftAndRightPagesNeverLeaveABlankSheet) {
  struct Case {
    bool left, right;
    int from, to;
    int sheets;
  };
  const Case cases[] = {
      {false, true, 1, 3, 2},  // pages 1 and 3
      {true, false, 1, 3, 1},  // page 2 only: no sheet for the right page 3
      {true, false, 1, 5, 2}, {true, true, 2, 4, 3},
      {false, true, 2, 2, 0},  // nothing to print: no document, so no blank sheet either
  };
  std::shared_ptr<Song> song = LongSong();
  int n = 0;
  for (const Case& c : cases) {
    const std::string pdf = P("seiten" + std::to_string(n++) + ".pdf");
    ModalScript script;
    ChoosePrinter(script, PdfFile);
    ChoosePages(script, c.left, c.right, c.from, c.to);
    script.ChooseFile(pdf).MayPass("Datei drucken");
    Run(CmdPrint, script);
    FinishPrintJobs();
    ASSERT_GE(LayoutValuesOf(*song).pageCount, 5);
    const std::string what = std::to_string(c.from) + ".." + std::to_string(c.to) +
                             (c.left ? " links" : "") + (c.right ? " rechts" : "");
    if (c.sheets == 0) {
      EXPECT_FALSE(fs::exists(pdf)) << what;
      continue;
    }
    ASSERT_EQ(PdfPageCount(pdf), c.sheets) << what;
    for (int sheet = 1; sheet <= c.sheets; ++sheet) {
      EXPECT_GT(InkShare(RenderPdfPage(pdf, sheet, P("sheet"))), 0.005) << what << " " << sheet;
    }
  }
  // The choice stays with the song.
  EXPECT_EQ(song->settings.printFrom, 2);
  EXPECT_EQ(song->settings.printLeftPages, 0);
}

TEST_F(PrintTest, CancelBeforeTheJobStartsPrintsNothing) {
  OpenExample("Abendlied.mus");
  std::promise<void> release = HoldPrintWorker();
  ModalScript script;
  ChoosePrinter(script, PdfFile);
  script.Then([](QWidget* dialog) { Control<QPushButton>(dialog, 1)->click(); });
  script.ChooseFile(P("nie.pdf"));
  QString status, cancelText;
  script.Then([&](QWidget* progress) {
    status = Control<QLabel>(progress, 5)->text();
    cancelText = Control<QPushButton>(progress, 2)->text();
    Control<QPushButton>(progress, 2)->click();
  });
  Run(CmdPrint, script);  // returns when the progress dialog has closed
  EXPECT_EQ(status, QStringLiteral("drucke Seite 1/1..."));
  EXPECT_EQ(cancelText, QStringLiteral("&Abbrechen"));
  release.set_value();
  FinishPrintJobs();
  EXPECT_FALSE(fs::exists(P("nie.pdf")));
  EXPECT_EQ(script.seen().size(), 4u) << "no message after a cancel";
}

// The print dialogs cancel with the word every other dialog uses, and confirm with "OK".
TEST_F(PrintTest, DialogsCancelWithAbbrechenAndConfirmWithOK) {
  OpenExample("Abendlied.mus");
  QStringList texts;
  ModalScript script;
  script.Then([&](QWidget* choice) {
    texts << Control<QPushButton>(choice, 2)->text();
    Control<QPushButton>(choice, 3028)->click();
  });
  script.Then([&](QWidget* options) {
    texts << Control<QPushButton>(options, 2)->text();
    Control<QPushButton>(options, 2)->click();
  });
  Run(CmdPrint, script);
  ModalScript setup;
  setup.Then([&](QWidget* dialog) {
    texts << Control<QPushButton>(dialog, 1)->text();
    Control<QPushButton>(dialog, 1)->click();
  });
  Run(CmdPrinterSetup, setup);
  EXPECT_EQ(texts, (QStringList{"&Abbrechen", "Abbrechen", "&OK"}));
}

// The page choice needs a layout, which is made off the GUI thread: with the layout held at the
// song's lock, the print command returns after the printer choice, and the page choice comes
// once the layout is done.
TEST_F(PrintTest, ThePrintCommandReturnsWhileTheLayoutIsMade) {
  std::shared_ptr<Song> song = OpenExample("Abendlied.mus");
  ASSERT_NE(song->editMode, ScoreMode);
  ModalScript script;
  ChoosePrinter(script, PdfFile);
  int pageCount = 0;
  script.Then([&](QWidget* options) {
    pageCount = LayoutValuesOf(*song).pageCount;
    Control<QPushButton>(options, 2)->click();
  });
  {
    auto layoutWaits = song->Lock();
    StoredLayoutValues(*song).pageCount = 0;
    window->DispatchCommand(CmdPrint);
    EXPECT_EQ(script.seen().size(), 1u);
  }
  window->documents().WaitForJobs(song.get());
  QCoreApplication::processEvents();
  EXPECT_TRUE(script.done());
  EXPECT_GT(pageCount, 0);
}

TEST_F(PrintTest, TheJobPrintsTheSongAsItWasWhenPrintingStarted) {
  std::shared_ptr<Song> song = LongSong();
  std::promise<void> release = HoldPrintWorker();
  ModalScript script;
  ChoosePrinter(script, PdfFile);
  ChoosePages(script, true, true, 1, 99);
  script.ChooseFile(P("damals.pdf"));
  int pages = 0;
  script.Then([&](QWidget*) {
    // The window's song changes while the job waits; the job has its copy.
    pages = LayoutValuesOf(*song).pageCount;
    {
      auto lock = song->Lock();
      song->tracks[0].bars.clear();
    }
    release.set_value();
  });
  Run(CmdPrint, script);
  FinishPrintJobs();
  ASSERT_GE(pages, 5);
  EXPECT_EQ(PdfPageCount(P("damals.pdf")), pages);
  EXPECT_GT(InkShare(RenderPdfPage(P("damals.pdf"), pages, P("last"))), 0.005);
}

// The page choice may come while the GUI thread holds the song further up (a question the
// editor asks with the song held lets queued calls run): the job is still made from the song,
// and the GUI thread does not wait for the lock it holds itself.
TEST_F(PrintTest, PrintingGoesOnWhileTheGuiThreadHoldsTheSong) {
  std::shared_ptr<Song> song = LongSong();
  ModalScript script;
  ChoosePrinter(script, PdfFile);
  ChoosePages(script, true, true, 1, 99);
  script.ChooseFile(P("gehalten.pdf")).MayPass("Datei drucken");
  window->DispatchCommand(CmdPrint);
  window->documents().WaitForJobs(song.get());  // the page choice is queued now
  {
    auto held = song->Lock();
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(script.done());
  FinishPrintJobs();
  ASSERT_GE(LayoutValuesOf(*song).pageCount, 5);
  EXPECT_EQ(PdfPageCount(P("gehalten.pdf")), LayoutValuesOf(*song).pageCount);
}

TEST_F(PrintTest, APdfFileThatCannotBeWrittenEndsWithAMessage) {
  OpenExample("Abendlied.mus");
  fs::create_directories(P("weg"));
  std::promise<void> release = HoldPrintWorker();
  ModalScript script;
  ChoosePrinter(script, PdfFile);
  script.Then([](QWidget* dialog) { Control<QPushButton>(dialog, 1)->click(); });
  script.ChooseFile(P("weg/lied.pdf"));
  script.Then([&](QWidget*) {
    fs::remove_all(P("weg"));  // the folder goes before the job writes
    release.set_value();
  });
  script.Click(QMessageBox::Ok);
  Dispatch(CmdPrint);
  for (int i = 0; i < 100 && !script.done(); ++i) FinishPrintJobs();
  ASSERT_TRUE(script.done());
  const std::string box = script.seen().back();
  EXPECT_EQ(box.rfind("Quavel|Drucker „PDF-Datei“: Die Datei", 0), 0u) << box;
  EXPECT_NE(box.find("lied.pdf"), std::string::npos) << box;
}

// The job alone: each failure comes back as a text that names the printer.
TEST_F(PrintTest, FailingJobsNameThePrinter) {
  auto song = std::shared_ptr<Song>(NewTestSong());
  struct Case {
    PrinterQueue queue;
    QString pdfPath;
    const char* says;
  };
  const Case cases[] = {
      {{QString(), PdfFile, true},
       QString::fromStdString(P("nicht/da/x.pdf")),
       "Drucker „PDF-Datei“: Die Datei"},
      // No scheduler runs here: Qt would quietly write a PDF file instead.
      {{QStringLiteral("QuavelVerschwunden"), QStringLiteral("Verschwundener Drucker"), false},
       QString(),
       "Drucker „Verschwundener Drucker“: Der Drucker ist nicht erreichbar"},
  };
  for (const Case& c : cases) {
    PrintJob job;
    job.song = CopySongForPrinting(*song);
    job.queue = c.queue;
    job.pdfPath = c.pdfPath;
    std::atomic<bool> abort{false};
    const PrintResult result = PrintSong(job, abort, {});
    EXPECT_EQ(result.outcome, PrintOutcome::Failed) << c.says;
    EXPECT_EQ(result.error.rfind(c.says, 0), 0u) << result.error;
  }
}

// A scheduler that takes connections and never answers (a socket of the test's own): the window
// comes at once, and the printer dialogs offer "PDF-Datei" without waiting and say once that the
// scheduler is silent.
TEST_F(PrintTest, ASilentSchedulerHoldsNothingUp) {
  const std::string socketPath = P("cups.sock");
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 16), 0);
  const QByteArray server = qgetenv("CUPS_SERVER");
  qputenv("CUPS_SERVER", QByteArray::fromStdString(socketPath));
  OpenMainWindow();
  window->show();

  QStringList listed;
  ModalScript script;
  script.Click(QMessageBox::Ok);
  script.Then([&](QWidget* dialog) {
    auto* list = Control<QListWidget>(dialog, 3030);
    for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
    Control<QPushButton>(dialog, 1)->click();
  });
  Run(CmdPrinterSetup, script);
  qputenv("CUPS_SERVER", server);
  ::close(listener);  // the waiting reader gets its answer: the connection is closed
  ASSERT_EQ(script.seen().size(), 2u);
  EXPECT_EQ(script.seen()[0].rfind("Quavel|Der Druckdienst (CUPS) antwortet nicht.", 0), 0u)
      << script.seen()[0];
  EXPECT_EQ(listed, QStringList{PdfFile});

  // Once the scheduler has answered, the next dialog takes the list without a word.
  for (int i = 0; i < 3000 && !window->printing().TakeArrivedQueues(); ++i) QThread::msleep(10);
  ASSERT_TRUE(window->printing().TakeArrivedQueues());
  ModalScript again;
  again.Then([](QWidget* dialog) { Control<QPushButton>(dialog, 1)->click(); });
  Run(CmdPrinterSetup, again);
  EXPECT_EQ(again.seen().size(), 1u);
}

// A disk that fills up while the pages are written: the old PDF stays whole, nothing is left
// beside it and the job says why.
TEST_F(PrintTest, AFullDiskKeepsTheOldPdfAndSaysSo) {
  fs::create_directories(P("klein"));
  if (::mount("tmpfs", P("klein").c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "no small file system can be mounted here";
  }
  std::shared_ptr<Song> song = LongSong();
  std::string old(40000, '%');
  { std::ofstream(P("klein/alt.pdf")) << old; }
  PrintJob job;
  {
    auto lock = song->Lock();
    job.song = CopySongForPrinting(*song);
  }
  BuildScoreLayout(*job.song);
  job.queue = PrinterQueuesOf({}).front();
  job.pdfPath = QString::fromStdString(P("klein/alt.pdf"));
  job.choice = {true, true, 1, LayoutValuesOf(*job.song).pageCount};
  std::atomic<bool> abort{false};
  const PrintResult result = PrintSong(job, abort, {});
  std::string kept;
  ReadWholeFile(P("klein/alt.pdf"), kept);
  const auto left = std::distance(fs::directory_iterator(P("klein")), fs::directory_iterator());
  ::umount(P("klein").c_str());
  EXPECT_EQ(result.outcome, PrintOutcome::Failed);
  EXPECT_EQ(result.error, "Drucker „PDF-Datei“: Die Datei „" + P("klein/alt.pdf") +
                              "“ kann nicht geschrieben werden (Der Datenträger ist voll.).");
  EXPECT_EQ(kept, old);
  EXPECT_EQ(left, 1);
}

}  // namespace
}  // namespace quavel::test
