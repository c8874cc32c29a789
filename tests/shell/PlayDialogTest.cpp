// The play dialog driven from the main window's Play command, sounding through FluidSynth's
// "file" audio driver: what it writes, how its bar field counts, that only one dialog exists,
// and what happens without a SoundFont or an audio device.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "base/AtomicFile.h"
#include "dialogs/PlayDialog.h"
#include "midi/PlaybackFile.h"
#include "model/Commands.h"
#include "shell/DocumentWindows.h"
#include "shell/MainWindow.h"
#include "shell/Profile.h"
#include "tests/midi/WavReader.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/shell/ModalScript.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

constexpr double kSound = 0.02;

class PlayDialogTest : public MainWindowFixture {
 protected:
  PlayDialogTest() : MainWindowFixture(Window::Later) {}
  void SetUp() override {
    MainWindowFixture::SetUp();
    sound.soundFont = FallbackSoundFont;
    sound.audioDriver = "file";
    sound.audioFile = P("play.wav");
  }
  // The window goes in TearDown, the dialog with it, which closes its sequencer.
  void OpenWindow() {
    ProfileData profile;
    profile.sound = sound;
    OpenMainWindow(profile);
    window->show();
  }

  // A new song window whose song has `bars` bars of 4/4 at `tempo` on a wood block; `notes`
  // gives each bar's notes.
  std::shared_ptr<Song> SongWithBars(int tempo, const std::vector<std::vector<N>>& notes) {
    window->DispatchCommand(CmdNew);
    std::shared_ptr<Song> song = window->documents().FindCurrentSong();
    song->tracks[0].instrument = 115;
    for (const auto& barNotes : notes) AddBar(*song, 0, barNotes, {.tempo = tempo, .volume = 100});
    return song;
  }

  // Runs the event loop until `done` holds; false after 30 s (a guard, not a timing).
  static bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 3000; ++i) {
      QCoreApplication::processEvents();
      if (done()) return true;
      QThread::msleep(10);
    }
    return false;
  }

  static PlayDialog* Dialog() { return PlayDialog::Current(); }
  static QString Field(int id) {
    QWidget* widget = Dialog()->findChild<QWidget*>(QStringLiteral("id%1").arg(id));
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    return {};
  }
  static void Click(int id) {
    Dialog()->findChild<QPushButton*>(QStringLiteral("id%1").arg(id))->click();
  }
  // Play: the dialog opens and its sequencer is ready once the title shows the song's name.
  void Play(const std::shared_ptr<Song>& song) {
    window->DispatchCommand(CmdPlay);
    ASSERT_NE(Dialog(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return Field(3006) == QString::fromStdString(song->name); }));
  }
  // The bar numbers the field shows, in order, until the dialog stops counting by itself.
  static std::vector<int> CountUntilStopped() {
    std::vector<int> shown;
    EXPECT_TRUE(WaitFor([&] {
      const int bar = Field(3063).toInt();
      if (shown.empty() || shown.back() != bar) shown.push_back(bar);
      return !Dialog()->counting();
    }));
    return shown;
  }
  static void CloseDialog() {
    Dialog()->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Dialog(), nullptr);
  }

  SoundSettings sound;
};

TEST_F(PlayDialogTest, PlaysTheWholeSongAndCountsToItsLastBar) {
  OpenWindow();
  // Three bars of 2 s at 120 beats per minute; the last note sounds 5 s after the first.
  const auto song = SongWithBars(120, {{{0, 4, 60}}, {{0, 4, 60}}, {{32, 4, 67}}});
  Play(song);
  EXPECT_EQ(Field(3063), QStringLiteral("1"));
  Click(3035);
  EXPECT_EQ(CountUntilStopped(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Field(3063), QStringLiteral("3"));
  CloseDialog();

  Wav wav;
  ASSERT_TRUE(ReadWav(sound.audioFile, wav));
  // The music starts with the first note, and it was not stopped before its last one.
  const double first = FirstSound(wav, 0.0, kSound);
  ASSERT_GE(first, 0.0);
  EXPECT_NEAR(FirstSound(wav, first + 0.5, kSound) - first, 2.0, 0.05);
  EXPECT_NEAR(FirstSound(wav, first + 2.5, kSound) - first, 5.0, 0.05);
}

TEST_F(PlayDialogTest, RepeatedBarsAreCountedAsTheyArePlayed) {
  OpenWindow();
  const auto song = SongWithBars(240, {{}, {}, {}});
  song->tracks[0].bars[0]->flags = BarRepeatStart;
  song->tracks[0].bars[1]->flags = BarRepeatEnd;
  Play(song);
  Click(3035);
  EXPECT_EQ(CountUntilStopped(), (std::vector<int>{1, 2, 1, 2, 3}));
}

TEST_F(PlayDialogTest, ToStartRestartsTheCountWhilePlayAndPauseKeepIt) {
  OpenWindow();
  const auto song = SongWithBars(240, {{}, {}, {}, {}});
  Play(song);
  Click(3035);
  ASSERT_TRUE(WaitFor([] { return Field(3063) == QStringLiteral("2"); }));
  Click(3035);  // Play while it plays: the music goes on, and so does the count
  EXPECT_EQ(Field(3063), QStringLiteral("2"));
  Click(3034);  // "<<": the music is at its first bar again
  EXPECT_EQ(Field(3063), QStringLiteral("1"));
  ASSERT_TRUE(WaitFor([] { return Field(3063) == QStringLiteral("2"); }));
  Click(3033);  // pause in bar 2 ...
  EXPECT_FALSE(Dialog()->counting());
  Click(3035);  // ... and on from there
  EXPECT_EQ(Field(3063), QStringLiteral("2"));
  EXPECT_EQ(CountUntilStopped(), (std::vector<int>{2, 3, 4}));
  Click(3035);  // after the end, Play starts again at the first bar
  EXPECT_EQ(Field(3063), QStringLiteral("1"));
}

TEST_F(PlayDialogTest, SecondPlayBringsTheOpenDialogUpAndWritesNothing) {
  OpenWindow();
  const auto song = SongWithBars(120, {{{0, 4, 60}}});
  Play(song);
  PlayDialog* first = Dialog();
  std::string written;
  ASSERT_TRUE(ReadWholeFile(PlaybackFilePath(), written));
  first->hide();
  AddBar(*song, 0, {{0, 4, 62}});
  window->DispatchCommand(CmdPlay);
  EXPECT_EQ(Dialog(), first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(window->findChildren<PlayDialog*>().size(), 1u);
  std::string now;
  ASSERT_TRUE(ReadWholeFile(PlaybackFilePath(), now));
  EXPECT_EQ(now, written);
  CloseDialog();
  // Once it is closed, Play opens a new one for the song as it is now.
  Play(song);
  ASSERT_TRUE(ReadWholeFile(PlaybackFilePath(), now));
  EXPECT_NE(now, written);
}

// The playback file is written and the synthesizer started off the GUI thread: with the writer
// held at the song's lock, the command returns and the dialog is up, saying what it waits for;
// a Play given meanwhile is carried out once the device is open.
TEST_F(PlayDialogTest, ThePlayCommandReturnsBeforeThePlaybackFileIsWritten) {
  OpenWindow();
  const auto song = SongWithBars(240, {{}, {}});
  {
    auto writerWaits = song->Lock();
    window->DispatchCommand(CmdPlay);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(Field(3006), QStringLiteral("öffne Dateien..."));
    std::string written;
    EXPECT_FALSE(ReadWholeFile(PlaybackFilePath(), written));
    Click(3035);
  }
  ASSERT_TRUE(WaitFor([&] { return Field(3006) == QString::fromStdString(song->name); }));
  std::string written;
  EXPECT_TRUE(ReadWholeFile(PlaybackFilePath(), written));
  EXPECT_EQ(CountUntilStopped(), (std::vector<int>{1, 2}));
}

TEST_F(PlayDialogTest, F1ShowsItsHelpAndEscClosesIt) {
  OpenWindow();
  const auto song = SongWithBars(120, {{{0, 4, 60}}});
  Play(song);
  QTest::keyClick(Dialog(), Qt::Key_F1);
  EXPECT_EQ(help.panels, std::vector<int>{PlayHelpPanel});
  QTest::keyClick(Dialog(), Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Dialog(), nullptr);
}

// Opened from the menu, the dialog takes the keyboard: it is the active window with the focus on
// its Play button, and Escape typed where the focus is closes it.
TEST_F(PlayDialogTest, TheDialogTakesTheKeyboardWhenItOpens) {
  OpenWindow();
  SongWithBars(120, {{{0, 4, 60}}});
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->findChild<QAction*>(QStringLiteral("id%1").arg(CmdPlay))->trigger();
  ASSERT_NE(Dialog(), nullptr);
  ASSERT_TRUE(WaitFor([] { return QApplication::activeWindow() == Dialog(); }));
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("id3035"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(PlayDialogTest, WithoutSoundFontOrAudioDeviceOneMessageAndTheDialogStillCounts) {
  struct Case {
    const char* soundFont;
    const char* driver;
    const char* message;
  };
  const Case cases[] = {
      {"/nirgends/fehlt.sf2", "file",
       "Quavel|Die SoundFont-Datei „/nirgends/fehlt.sf2“ konnte nicht geladen werden. "
       "Ohne sie kann Quavel nichts abspielen."},
      {FallbackSoundFont, "kein-treiber",
       "Quavel|Das Audiogerät (Treiber „kein-treiber“) konnte nicht geöffnet werden. "
       "Quavel kann nichts abspielen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    sound.soundFont = c.soundFont;
    sound.audioDriver = c.driver;
    OpenWindow();
    const auto song = SongWithBars(240, {{{0, 4, 60}}, {{0, 4, 60}}});
    ModalScript script;
    script.Click(QMessageBox::Ok);
    Play(song);
    Click(3035);
    EXPECT_EQ(CountUntilStopped(), (std::vector<int>{1, 2}));
    Click(3032);
    Click(3035);  // a second run tells nothing new
    EXPECT_EQ(CountUntilStopped(), (std::vector<int>{1, 2}));
    EXPECT_EQ(script.seen(), std::vector<std::string>{c.message});
    for (const auto& s : window->documents().songs().songs) s->modified = 0;
    window.reset();
  }
}

}  // namespace
}  // namespace quavel::test
