// The main window driven through its commands, shortcuts and the real dialogs: songs are
// created, saved, closed, reopened, imported and exported, and no modified song is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "dialogs/InfoDialog.h"
#include "midi/MidiFileWriter.h"
#include "model/Commands.h"
#include "model/SongFile.h"
#include "resources/menus/MenuTables.h"
#include "shell/Bubble.h"
#include "shell/ButtonBar.h"
#include "shell/DocumentArea.h"
#include "shell/DocumentWindows.h"
#include "shell/MainWindow.h"
#include "shell/Profile.h"
#include "shell/SongWindow.h"
#include "shell/StatusLine.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/shell/ModalScript.h"
#include "tests/support/ScratchDirTest.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

namespace fs = std::filesystem;

// Imports with the choices the "MIDI-Import" dialog opened with.
void PressImport(QWidget* dialog) {
  auto* import = dialog->findChild<QPushButton*>(QStringLiteral("id1"));
  ASSERT_NE(import, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "MIDI-Import");
  import->click();
}

class MainWindowTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window->show();
  }

  size_t Open() { return docs().songs().songs.size(); }
  std::shared_ptr<Song> Current() { return docs().FindCurrentSong(); }
  // A new window whose song has one bar and counts as changed.
  std::shared_ptr<Song> ChangedSong() {
    window->DispatchCommand(CmdNew);
    std::shared_ptr<Song> song = Current();
    song->tracks[0].bars.push_back(NewBar());
    song->modified = 1;
    return song;
  }
  void WaitForJobs(const std::shared_ptr<Song>& song) {
    docs().WaitForJobs(song.get());
    QCoreApplication::processEvents();  // the jobs' reports
  }
  // Runs a command whose dialogs `script` answers, and checks every answer was used.
  void Run(int command, ModalScript& script) {
    window->DispatchCommand(command);
    EXPECT_TRUE(script.done()) << "dialogs left unanswered";
  }

 public:
  std::string Path(const std::string& name) const { return P(name); }
};

TEST_F(MainWindowTest, SaveAsCloseAndReopenFromTheHistory) {
  std::shared_ptr<Song> song = ChangedSong();
  EXPECT_EQ(song->name, "Unbenannt 0");
  ModalScript script;
  script.ChooseFile(P("lied"));
  Run(CmdSave, script);  // an untitled song is saved as a new file
  WaitForJobs(song);
  EXPECT_TRUE(fs::exists(P("lied.mus")));
  EXPECT_EQ(song->name, "lied.mus");
  EXPECT_EQ(song->modified, 0);
  EXPECT_EQ(docs().WindowOf(song.get())->windowTitle(), "lied.mus");

  window->DispatchCommand(CmdCloseSong);
  EXPECT_EQ(Open(), 0u);
  EXPECT_EQ(docs().songs().history.entries[0], P("lied.mus"));
  EXPECT_EQ(window->statusLine().field(0), "  ");

  window->DispatchCommand(CmdHistoryBase);
  std::shared_ptr<Song> again = Current();
  ASSERT_TRUE(again);
  WaitForJobs(again);
  EXPECT_EQ(again->name, "lied.mus");
  EXPECT_EQ(again->tracks[0].barCount(), 1);

  // Opening it once more brings its window to the front instead of a second copy.
  window->DispatchCommand(CmdNew);
  docs().OpenPath(P("lied.mus"));
  EXPECT_EQ(Current(), again);
  EXPECT_EQ(Open(), 2u);
}

// Closing a changed song: every answer keeps the work or discards it only when asked to.
TEST_F(MainWindowTest, ClosingAChangedSongAsksAndNeverLosesIt) {
  struct Case {
    const char* what;
    std::function<void(ModalScript&, MainWindowTest&)> answer;
    bool closed;
    bool fileWritten;
  };
  const Case cases[] = {
      {"No discards", [](ModalScript& s, MainWindowTest&) { s.Click(QMessageBox::No); }, true,
       false},
      {"Cancel keeps", [](ModalScript& s, MainWindowTest&) { s.Click(QMessageBox::Cancel); }, false,
       false},
      {"Yes, then the file dialog cancelled, keeps",
       [](ModalScript& s, MainWindowTest&) { s.Click(QMessageBox::Yes).ChooseFile(""); }, false,
       false},
      {"Yes saves, then closes",
       [](ModalScript& s, MainWindowTest& t) {
         s.Click(QMessageBox::Yes).ChooseFile(t.Path("neu.MUS"));
       },
       true, true},
      {"Yes with a failing save keeps",
       [](ModalScript& s, MainWindowTest& t) {
         s.Click(QMessageBox::Yes).ChooseFile(t.Path("fehlt/neu.MUS")).Click(QMessageBox::Ok);
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(P("neu.MUS"));
    std::shared_ptr<Song> song = ChangedSong();
    ModalScript script;
    c.answer(script, *this);
    Run(CmdCloseSong, script);
    EXPECT_EQ(docs().WindowOf(song.get()) == nullptr, c.closed);
    EXPECT_EQ(fs::exists(P("neu.MUS")), c.fileWritten);
    if (!c.closed) {
      EXPECT_EQ(song->modified, 1);
      song->modified = 0;
      window->DispatchCommand(CmdCloseSong);
    }
    EXPECT_EQ(Open(), 0u);
  }
}

TEST_F(MainWindowTest, CloseAllStopsAtCancel) {
  auto first = ChangedSong(), second = ChangedSong(), third = ChangedSong();
  ModalScript script;
  script.Click(QMessageBox::No).Click(QMessageBox::Cancel);
  Run(CmdCloseAll, script);
  EXPECT_EQ(docs().WindowOf(first.get()), nullptr);
  ASSERT_NE(docs().WindowOf(second.get()), nullptr);
  ASSERT_NE(docs().WindowOf(third.get()), nullptr);
  EXPECT_EQ(second->modified, 1);
  EXPECT_EQ(third->modified, 1);
}

// Exit asks every changed song; one Cancel keeps the program and every song as it was.
TEST_F(MainWindowTest, ExitWithCancelKeepsEverySong) {
  auto first = ChangedSong(), second = ChangedSong();
  {
    ModalScript script;
    script.Click(QMessageBox::No).Click(QMessageBox::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(script.done());
  }
  EXPECT_EQ(Open(), 2u);
  EXPECT_EQ(first->modified, 1);
  EXPECT_EQ(second->modified, 1);

  ModalScript script;
  script.Click(QMessageBox::No).Click(QMessageBox::No);
  EXPECT_TRUE(window->close());
  EXPECT_EQ(Open(), 0u);
  EXPECT_TRUE(fs::exists(ProfilePath()));
}

TEST_F(MainWindowTest, ImportAndExportMidiFiles) {
  ModalScript script;
  script.ChooseFile(std::string(QUAVEL_MIDI_FIXTURES) + "/test-2-tracks-type-1.mid")
      .Then(PressImport);
  Run(CmdImport, script);
  std::shared_ptr<Song> song = Current();
  ASSERT_TRUE(song);
  EXPECT_GT(song->tracks[0].barCount() + song->tracks[1].barCount(), 0);
  EXPECT_EQ(song->modified, 1);

  ModalScript exporting;
  exporting.ChooseFile(P("export"));
  Run(CmdExport, exporting);
  // The file holds the imported song's notes: the bytes the MIDI writer makes of it.
  std::ifstream file(P("export.MID"), std::ios::binary);
  const std::string exported((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
  EXPECT_EQ(exported.substr(0, 4), "MThd");
  EXPECT_TRUE(exported == EncodeMidiFile(*song)) << "the export differs from the song's notes";

  // What the import has to say about a damaged file comes in a box titled "Import".
  ModalScript damaged;
  damaged.ChooseFile(std::string(QUAVEL_MIDI_FIXTURES) + "/test-corrupt-file-missing-byte.mid")
      .Then(PressImport)
      .Click(QMessageBox::Ok);
  Run(CmdImport, damaged);
  ASSERT_EQ(damaged.seen().size(), 3u);
  EXPECT_EQ(damaged.seen()[1], "MIDI-Import");
  EXPECT_EQ(damaged.seen()[2].substr(0, 7), "Import|");
}

// A file the import refuses opens no window; a box titled "Import" says why.
TEST_F(MainWindowTest, ARefusedImportSaysWhyAndOpensNoWindow) {
  std::ofstream(P("leer.mid")).flush();
  std::ofstream(P("text.mid")) << "Noten auf Papier";
  std::ofstream(P("smpte.mid"), std::ios::binary)
      << std::string("MThd\0\0\0\6\0\0\0\1\xe7\x28", 14);
  Song song;
  NewSong(song, 1);
  ASSERT_TRUE(WriteSongFile(song, P("lied.mus")).ok);
  struct Case {
    std::string file;
    const char* says;
  };
  const Case cases[] = {
      {"leer.mid", "Import|Die Datei ist keine MIDI-Datei. ("},
      {"text.mid", "Import|Die Datei ist keine MIDI-Datei. ("},
      {"smpte.mid", "Import|Die MIDI-Datei zählt die Zeit in SMPTE-Bildern"},
      {"lied.mus", "Import|Die Datei hat nicht die Endung .mid, .midi oder .kar. ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ModalScript script;
    script.ChooseFile(P(c.file)).Click(QMessageBox::Ok);
    Run(CmdImport, script);
    ASSERT_EQ(script.seen().size(), 2u);
    EXPECT_EQ(script.seen()[1].rfind(c.says, 0), 0u) << script.seen()[1];
    EXPECT_EQ(Open(), 0u);
  }
}

// One file never gets two windows: opened again (also while it still loads, also through a
// link) its window comes to the front, and Save As onto it from another window is refused.
TEST_F(MainWindowTest, AFileOpenInAWindowIsNotOpenedOrSavedFromAnother) {
  Song song;
  NewSong(song, 1);
  test::AddBar(song, 0, {{0, 16, 60}});
  ASSERT_TRUE(WriteSongFile(song, P("a.mus")).ok);
  fs::create_symlink(P("a.mus"), P("verweis.mus"));
  const std::string before = EncodeSongFile(song);
  docs().OpenPath(P("a.mus"));
  std::shared_ptr<Song> first = Current();
  {
    auto loading = first->Lock();  // holds the loader until the second open has been asked
    docs().OpenPath(P("a.mus"));
  }
  WaitForJobs(first);
  docs().OpenPath(P("verweis.mus"));
  WaitForJobs(first);
  EXPECT_EQ(Open(), 1u);

  std::shared_ptr<Song> other = ChangedSong();
  ModalScript script;
  script.ChooseFile(P("a.mus")).Click(QMessageBox::Ok);
  Run(CmdSaveAs, script);
  WaitForJobs(other);
  ASSERT_EQ(script.seen().size(), 2u);
  EXPECT_EQ(script.seen()[1], "Quavel|Die Datei „" + P("a.mus") +
                                  "“ ist in einem anderen Fenster geöffnet. Bitte wählen Sie "
                                  "einen anderen Namen oder schließen Sie zuerst das andere "
                                  "Fenster.");
  EXPECT_TRUE(IsUntitled(*other));
  std::string onDisk;
  ASSERT_TRUE(ReadWholeFile(P("a.mus"), onDisk));
  EXPECT_EQ(onDisk, before);
}

TEST_F(MainWindowTest, OpenLoadsIntoAnUntouchedWindowOnly) {
  for (const char* name : {"a.mus", "b.mus"}) {
    Song saved;
    NewSong(saved, 9);
    saved.tracks[2].bars.push_back(NewBar());
    ASSERT_TRUE(WriteSongFile(saved, P(name)).ok);
  }
  window->DispatchCommand(CmdNew);
  std::shared_ptr<Song> untouched = Current();
  ModalScript script;
  script.ChooseFile(P("a.mus"));
  Run(CmdOpen, script);
  WaitForJobs(untouched);
  EXPECT_EQ(Open(), 1u);
  EXPECT_EQ(untouched->name, "a.mus");
  EXPECT_EQ(untouched->tracks[2].barCount(), 1);

  // A song with changes is never loaded over: the next file gets a window of its own.
  std::shared_ptr<Song> changed = ChangedSong();
  ModalScript second;
  second.ChooseFile(P("b.mus"));
  Run(CmdOpen, second);
  EXPECT_EQ(Open(), 3u);
  WaitForJobs(Current());
  EXPECT_EQ(Current()->name, "b.mus");
  EXPECT_EQ(changed->name, "Unbenannt 1");
}

// A mouse event delivered to the window under the pointer, as the window system would.
void SendMouse(QWidget& target, QEvent::Type type, Qt::MouseButton button) {
  const QPoint pos(12, 14);
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
  QMouseEvent event(type, pos, target.mapToGlobal(pos), button, held, {});
  QCoreApplication::sendEvent(&target, &event);
}

// The bar's buttons reach the dispatcher. A button pressed and then released over another
// window of the main client comes up without its command; a second-button release there hides
// the bubble.
TEST_F(MainWindowTest, BarCommandsAndReleasesOverTheOtherWindows) {
  ButtonBar& bar = window->buttonBar();
  Bubble& bubble = window->bubble();
  QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(12, 14));
  ASSERT_EQ(Open(), 1u) << "button 0 opened a new song window";
  QWidget* songClient = docs().WindowOf(Current().get())->widget();
  const struct {
    const char* what;
    QWidget* target;
    bool raises;
  } cases[] = {
      {"document area", window->documentArea().viewport(), true},
      {"status line", &window->statusLine(), true},
      {"song window", songClient, true},
      {"bubble, which ignores the first button", &bubble, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SendMouse(bar, QEvent::MouseButtonPress, Qt::LeftButton);
    ASSERT_EQ(bar.buttons()[0].pressed, 1);
    SendMouse(*c.target, QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(bar.buttons()[0].pressed == 0, c.raises);
    bar.ReleaseButtons();

    bubble.ShowBubble(12, 100);
    ASSERT_NE(bubble.x(), 3000);
    SendMouse(*c.target, QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_EQ(bubble.x(), 3000);
  }
  EXPECT_EQ(Open(), 1u) << "no command was sent";
}

TEST_F(MainWindowTest, ShortcutsReachTheDispatcher) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
  QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(Open(), 2u);
  QTest::keyClick(window.get(), Qt::Key_F4, Qt::ControlModifier);
  EXPECT_EQ(Open(), 1u);
  // The note spacing commands show their value in the status line.
  window->DispatchCommand(1030);
  EXPECT_EQ(window->statusLine().field(3), "1/8");
}

// In score mode the track view and its selection are hidden: the bar commands are off in the
// menus, and their accelerators and the dispatcher leave the song and the clipboard alone.
TEST_F(MainWindowTest, BarCommandsDoNothingInScoreMode) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  std::shared_ptr<Song> song = ChangedSong();
  song->tracks[0].bars.push_back(NewBar());
  song->tracks[0].bars.push_back(NewBar());
  song->modified = 0;
  docs().songs().clipboard.bars.push_back(NewBar());
  window->DispatchCommand(CmdScoreMode);
  WaitForJobs(song);
  ASSERT_EQ(song->editMode, ScoreMode);

  auto unchanged = [&](const char* what) {
    EXPECT_EQ(song->tracks[0].barCount(), 3) << what;
    EXPECT_EQ(docs().songs().clipboard.bars.size(), 1u) << what;
    EXPECT_TRUE(song->undoStack.empty()) << what;
    EXPECT_EQ(song->modified, 0) << what;
  };
  const struct {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifier modifier;
  } keys[] = {{"Strg+Entf", Qt::Key_Delete, Qt::ControlModifier},
              {"Umsch+Entf", Qt::Key_Delete, Qt::ShiftModifier},
              {"Umsch+Einfg", Qt::Key_Insert, Qt::ShiftModifier},
              {"Strg+Einfg", Qt::Key_Insert, Qt::ControlModifier}};
  for (const auto& k : keys) {
    QTest::keyClick(window.get(), k.key, k.modifier);
    unchanged(k.what);
  }
  // "Takte einfügen" from a button opens no dialog (one that opened would be cancelled here).
  ModalScript none;
  none.Then([](QWidget* dialog) { dialog->close(); });
  window->DispatchCommand(CmdInsertBars);
  EXPECT_TRUE(none.seen().empty());
  unchanged("Takte einfügen");

  // In the track view the same key deletes the selected bar.
  window->DispatchCommand(CmdTrackMode);
  QTest::keyClick(window.get(), Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(song->tracks[0].barCount(), 2);
}

TEST_F(MainWindowTest, SaveAllAsksBeforeReplacingAFile) {
  std::ofstream(P("da.MUS")) << "alt";
  std::shared_ptr<Song> song = ChangedSong();
  ModalScript script;
  script.ChooseFile(P("da")).Click(QMessageBox::No);
  Run(CmdSaveAll, script);
  WaitForJobs(song);
  ASSERT_EQ(script.seen().size(), 2u);
  EXPECT_EQ(script.seen()[1],
            "Datei sichern|Die Datei existiert bereits. Wollen Sie sie überschreiben?");
  std::ifstream kept(P("da.MUS"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "alt");
  EXPECT_EQ(song->modified, 1);
}

// Dropped song files and paths: the file's own full path; a path too long for the file history
// is refused, never cut.
TEST_F(MainWindowTest, DroppedAndNamedFiles) {
  QMimeData songFile, midiFile;
  songFile.setUrls({QUrl::fromLocalFile(QString::fromStdString(P("lied.mus")))});
  midiFile.setUrls({QUrl::fromLocalFile(QString::fromStdString(P("lied.mid")))});
  EXPECT_EQ(DroppedSongPath(&songFile), P("lied.mus"));
  EXPECT_EQ(DroppedSongPath(&midiFile), "");

  ModalScript script;
  script.Click(QMessageBox::Ok);
  docs().OpenPath("/" + std::string(600, 'x') + ".mus");
  EXPECT_TRUE(script.done());
  EXPECT_EQ(Open(), 0u);
}

// F1 on a highlighted menu item shows its help panel; items without one show their menu's.
TEST_F(MainWindowTest, F1OnAMenuItemShowsItsPanel) {
  for (const auto& [menuId, itemId] :
       {std::pair{MenuFile, CmdOpen}, std::pair{MenuBar, CmdRepeatEnd}}) {
    auto* menu = window->findChild<QMenu*>(QStringLiteral("menu%1").arg(MenuFile));
    if (menuId == MenuBar) {
      menu = window->findChild<QAction*>(QStringLiteral("id%1").arg(MenuBar))->menu();
    }
    ASSERT_TRUE(menu);
    menu->popup(QPoint(10, 10));
    menu->setActiveAction(window->findChild<QAction*>(QStringLiteral("id%1").arg(itemId)));
    QTest::keyClick(menu, Qt::Key_F1);
    menu->close();
  }
  EXPECT_EQ(help.panels, (std::vector<int>{3112, 3155}));
}

// The help commands (the bar's button, the help menu's items) and F1 in the main window reach
// the help they name.
TEST_F(MainWindowTest, TheHelpCommandsAndF1ReachTheHelp) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  for (int command : {CmdHelp, CmdHelpIndex, CmdHelpContents, CmdAbout})
    window->DispatchCommand(command);
  QTest::keyClick(window.get(), Qt::Key_F1);
  EXPECT_EQ(help.panels, (std::vector<int>{MainHelpPanel, MainHelpPanel}));
  EXPECT_EQ(help.indexShown, 1);
  EXPECT_EQ(help.contentsShown, 1);
  EXPECT_EQ(help.aboutShown, 1);
}

// The about dialog names the program as it runs here, and closes with "OK".
TEST(AboutDialog, NamesQuavelAndClosesWithOK) {
  InfoDialog about(InfoDialog::Kind::About);
  QStringList lines;
  for (const QLabel* label : about.findChildren<QLabel*>()) lines << label->text();
  EXPECT_TRUE(lines.contains(QStringLiteral("Quavel 1.0"))) << lines.join('|').toStdString();
  EXPECT_FALSE(lines.join('|').contains(QStringLiteral("OS/2")));
  EXPECT_EQ(about.findChild<QPushButton*>(QStringLiteral("id1"))->text(), QStringLiteral("&OK"));
}

// A stored placement that lies on no screen puts the window on the primary screen.
TEST_F(MainWindowTest, PlacementOffEveryScreenComesBack) {
  MainWindowPlacement far;
  far.x = 20000;
  far.y = 20000;
  far.cx = 640;
  far.cy = 480;
  window->ApplyPlacement(far);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.intersects(window->geometry()));
  EXPECT_EQ(window->size(), QSize(640, 480));
}

// A FIFO in place of the profile is passed over instead of waited on.
TEST_F(MainWindowTest, AProfileThatIsNoFileIsPassedOver) {
  fs::create_directories(P("config/Quavel"));
  ASSERT_EQ(::mkfifo(ProfilePath().c_str(), 0600), 0);
  const ProfileData data = ReadProfile();
  EXPECT_FALSE(data.placement);
  WriteProfile(MainWindowPlacement{}, FileHistory{});
  EXPECT_EQ(fs::status(ProfilePath()).type(), fs::file_type::fifo);
}

// A damaged profile cannot make the window larger than the screen, push part of it off the
// screen, or ask for minimised and maximised at once.
TEST_F(MainWindowTest, PlacementIsHeldToTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* what;
    int x, y, cx, cy;
    uint32_t flags;
  };
  const Case cases[] = {
      {"huge", 0, 0, 100000, 100000, 0},
      {"half off to the right", screen.width() - 100, 0, 400, 300, 0},
      {"minimised and maximised", 10, 10, 400, 300, PlacementMinimized | PlacementMaximized},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window->setWindowState(Qt::WindowNoState);
    MainWindowPlacement placement;
    placement.x = c.x;
    placement.y = c.y;
    placement.cx = c.cx;
    placement.cy = c.cy;
    placement.flags = c.flags;
    window->ApplyPlacement(placement);
    EXPECT_TRUE(screen.contains(window->geometry()))
        << window->geometry().x() << "," << window->geometry().width();
    EXPECT_EQ(window->windowState(), Qt::WindowNoState);
  }
}

// The file a new song is saved to, from Save As, Save All and the question when closing: ".mus"
// goes to a name without extension, an existing "name.mus" or "name.MUS" is the same file and
// is replaced only after asking.
TEST_F(MainWindowTest, NewSongFileNames) {
  struct Case {
    const char* what;
    int command;
    const char* existing;  // a file already there ("alt" inside), or null
    const char* chosen;
    QMessageBox::StandardButton replace;  // the answer to the question, NoButton: none asked
    const char* written;                  // the file holding the song afterwards, or null
    std::vector<std::string> files;       // the folder afterwards
  };
  const auto none = QMessageBox::NoButton;
  // clang-format off
  const std::vector<Case> cases = {
      {"save as adds .mus", CmdSaveAs, nullptr, "lied", none, "lied.mus", {"lied.mus"}},
      {"save all adds .mus", CmdSaveAll, nullptr, "lied", none, "lied.mus", {"lied.mus"}},
      {"closing adds .mus", CmdCloseSong, nullptr, "lied", none, "lied.mus", {"lied.mus"}},
      {"an extension of its own stays", CmdSaveAs, nullptr, "lied.neu", none, "lied.neu",
       {"lied.neu"}},
      {"name.MUS is the same file: replaced after Yes",
       CmdSaveAs, "lied.MUS", "lied", QMessageBox::Yes, "lied.MUS", {"lied.MUS"}},
      {"name.MUS typed as name.mus: replaced after Yes",
       CmdSaveAs, "lied.MUS", "lied.mus", QMessageBox::Yes, "lied.MUS", {"lied.MUS"}},
      {"name.mus kept after No", CmdSaveAs, "lied.mus", "lied", QMessageBox::No, nullptr,
       {"lied.mus"}},
      {"save all asks as well", CmdSaveAll, "lied.MUS", "lied", QMessageBox::No, nullptr,
       {"lied.MUS"}},
      {"closing asks as well", CmdCloseSong, "lied.MUS", "lied", QMessageBox::Yes, "lied.MUS",
       {"lied.MUS"}},
  };
  // clang-format on
  const std::string question =
      "Datei sichern|Die Datei existiert bereits. Wollen Sie sie überschreiben?";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(P("songs"));
    fs::create_directories(P("songs"));
    if (c.existing) std::ofstream(P("songs/") + c.existing) << "alt";
    std::shared_ptr<Song> song = ChangedSong();
    ModalScript script;
    if (c.command == CmdCloseSong) script.Click(QMessageBox::Yes);
    script.ChooseFile(P("songs/") + c.chosen);
    if (c.replace != none) script.Click(c.replace);
    Run(c.command, script);
    if (docs().WindowOf(song.get())) WaitForJobs(song);
    EXPECT_EQ(script.seen().back() == question, c.replace != none);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(P("songs")))
      files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, c.files);
    for (const std::string& name : c.files) {
      std::ifstream file(P("songs/") + name, std::ios::binary);
      std::string magic(4, '\0');
      file.read(magic.data(), 4);
      EXPECT_EQ(magic == "QMUS", c.written && name == c.written) << name;
    }
    if (docs().WindowOf(song.get())) {
      song->modified = 0;
      window->DispatchCommand(CmdCloseSong);
    }
  }
}

// A song opened by a name relative to the working folder keeps its absolute path: the file
// history opens it again from any other folder.
TEST_F(MainWindowTest, RelativePathsGoIntoTheHistoryAbsolute) {
  Song saved;
  NewSong(saved, 9);
  saved.tracks[1].bars.push_back(NewBar());
  fs::create_directories(P("musik"));
  ASSERT_TRUE(WriteSongFile(saved, P("musik/rel.mus")).ok);
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  docs().OpenPath("musik/../musik/rel.mus");
  std::shared_ptr<Song> song = Current();
  ASSERT_TRUE(song);
  WaitForJobs(song);
  fs::current_path("/");
  EXPECT_EQ(song->path, P("musik/rel.mus"));
  window->DispatchCommand(CmdCloseSong);
  EXPECT_EQ(docs().songs().history.entries[0], P("musik/rel.mus"));
  ModalScript messages;
  messages.Click(QMessageBox::Ok);  // answers the load's failure message, should one come
  window->DispatchCommand(CmdHistoryBase);
  std::shared_ptr<Song> again = Current();
  ASSERT_TRUE(again);
  WaitForJobs(again);
  fs::current_path(before);
  EXPECT_TRUE(messages.seen().empty()) << messages.seen().front();
  EXPECT_EQ(again->tracks[1].barCount(), 1);
}

// The file dialogs name their filters readably and match the extensions in any letter case;
// Export proposes the song's own name.
TEST_F(MainWindowTest, FileDialogFiltersAndTheExportName) {
  for (const char* name : {"a.MUS", "b.mus", "c.Mid", "d.mid", "e.txt"}) {
    std::ofstream(P(name)) << "x";
  }
  // The names the dialog lists in the scratch folder.
  auto listed = [this](QFileDialog* dialog) {
    dialog->setDirectory(QString::fromStdString(dir.string()));
    auto* model = dialog->findChild<QFileSystemModel*>();
    std::vector<std::string> names;
    if (!model) return names;
    const QModelIndex root = model->index(QString::fromStdString(dir.string()));
    if (!QTest::qWaitFor([&] { return model->rowCount(root) >= 2; }, 5000)) return names;
    QTest::qWait(50);  // the rest of the folder arrives
    for (int row = 0; row < model->rowCount(root); ++row)
      names.push_back(model->index(row, 0, root).data().toString().toStdString());
    std::sort(names.begin(), names.end());
    return names;
  };
  struct Case {
    int command;
    const char* filter;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {CmdOpen, "Quavel-Stücke (*.mus)", {"a.MUS", "b.mus"}},
      {CmdSaveAs, "Quavel-Stücke (*.mus)", {"a.MUS", "b.mus"}},
      {CmdImport, "MIDI-Dateien (*.mid *.midi *.kar)", {"c.Mid", "d.mid"}},
  };
  window->DispatchCommand(CmdNew);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    std::vector<std::string> names;
    QString filter;
    ModalScript script;
    script.Then([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_TRUE(dialog);
      filter = dialog->selectedNameFilter();
      names = listed(dialog);
      dialog->reject();
    });
    Run(c.command, script);
    EXPECT_EQ(filter.toStdString(), c.filter);
    EXPECT_EQ(names, c.names);
  }

  // Export: the untitled song's name, then the saved song's name beside its file.
  std::shared_ptr<Song> song = Current();
  for (const std::string& expected : {std::string("Unbenannt 0.mid"), P("lied.mid")}) {
    if (expected != "Unbenannt 0.mid") {
      ModalScript saving;
      saving.ChooseFile(P("lied"));
      Run(CmdSaveAs, saving);
      WaitForJobs(song);
    }
    QString proposed;
    ModalScript script;
    script.Then([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_TRUE(dialog);
      const QString typed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
      proposed = expected.front() == '/' ? dialog->directory().filePath(typed) : typed;
      dialog->reject();
    });
    Run(CmdExport, script);
    EXPECT_EQ(proposed.toStdString(), expected);
  }
}

}  // namespace
}  // namespace quavel::test
