// The real song window in the real main window: keys, clicks, drags, the wheel, pop-up menus,
// drops and the lyrics dialog reach the song as a user's would, and what the window shows
// (status line, text cursor, modes) follows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <vector>

#include "editor/EditorGeometry.h"
#include "model/Commands.h"
#include "model/SongFile.h"
#include "shell/DocumentWindows.h"
#include "shell/MainWindow.h"
#include "shell/SongWindow.h"
#include "shell/StatusLine.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/shell/ModalScript.h"
#include "tests/support/RecordingTones.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

class EditorWindowTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window->resize(900, 700);
    window->show();
    window->documents().SetToneGenerator(&tones);
    window->DispatchCommand(CmdNew);
    song = window->documents().FindCurrentSong();
    {
      auto lock = song->Lock();
      for (int b = 0; b < 6; ++b)
        AddBar(*song, 0, b == 0 ? std::vector<N>{{0, 8, 60}} : std::vector<N>{});
      for (int b = 0; b < 3; ++b) AddBar(*song, 1);
    }
    songWindow()->showMaximized();
    editor().setFocus();
    Settle();
  }
  SongWindow* songWindow() { return window->documents().WindowOf(song.get()); }
  EditorWidget& editor() { return songWindow()->editor(); }
  std::string Field(int i) { return window->statusLine().field(i); }
  // Lets queued calls (tones, commands, job reports) and repaints happen.
  void Settle() {
    window->documents().WaitForJobs(song.get());
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  // A window point (y upwards, as the views count) in Qt's widget pixels.
  QPoint At(int x, int y) { return QPoint(x, editor().height() - 1 - y); }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(&editor(), static_cast<Qt::Key>(key), mods);
  }
  void Type(const QString& text) { QTest::keyClicks(&editor(), text); }
  void Send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
            Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent event(type, pos, editor().mapToGlobal(pos), button, buttons, mods);
    QApplication::sendEvent(&editor(), &event);
  }
  void Wheel(int angle, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPoint pos(200, 200);
    QWheelEvent event(pos, editor().mapToGlobal(pos), QPoint(), QPoint(0, angle), Qt::NoButton,
                      mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&editor(), &event);
  }

  RecordingTones tones;
  std::shared_ptr<Song> song;
};

TEST_F(EditorWindowTest, KeysChangeTheSongAsTheTablesSay) {
  struct Step {
    const char* name;
    std::function<void()> keys;
    std::function<void()> check;
  };
  const std::vector<Step> steps = {
      {"Right, Shift+Right select two bars",
       [&] {
         Key(Qt::Key_Right);
         Key(Qt::Key_Right, Qt::ShiftModifier);
       },
       [&] {
         EXPECT_EQ(song->cursorBar, 2);
         EXPECT_EQ(song->anchorBar, 1);
         EXPECT_EQ(Field(1), "Takt 3");
       }},
      {"Down and Home: track 1, bar 1",
       [&] {
         Key(Qt::Key_Down);
         Key(Qt::Key_Home);
       },
       [&] {
         EXPECT_EQ(song->cursorTrack, 1);
         EXPECT_EQ(song->cursorBar, 0);
         EXPECT_EQ(Field(0), "Spur 1");
       }},
      {"Up and Return open bar mode",
       [&] {
         Key(Qt::Key_Up);
         Key(Qt::Key_Return);
       },
       [&] {
         EXPECT_EQ(song->editMode, BarMode);
         EXPECT_EQ(Field(2), "c 5");
         EXPECT_EQ(Field(3), "1/8");
       }},
      {"The cursor lands on the note and sounds it",
       [&] {
         Key(Qt::Key_Up);
         Key(Qt::Key_Down);
       },
       [&] {
         EXPECT_EQ(tones.played, (std::vector<std::pair<int, int>>{{261, 100}}));
       }},
      {"4, Right, Insert: a note of a quarter's grid",
       [&] {
         Type("4");
         Key(Qt::Key_Right);
         Key(Qt::Key_Insert);
       },
       [&] {
         EXPECT_EQ(Field(3), "1/4");
         ASSERT_EQ(song->tracks[0].bars[0]->notes.size(), 2u);
         EXPECT_EQ(song->tracks[0].bars[0]->notes.back().position, 16);
         EXPECT_EQ(song->modified, 1);
         EXPECT_TRUE(songWindow()->windowTitle().endsWith(QStringLiteral("*")));
       }},
      {"+ and s lengthen it and mark it staccato", [&] { Type("+s"); },
       [&] {
         EXPECT_EQ(song->tracks[0].bars[0]->notes.back().duration, 16);
         EXPECT_EQ(song->tracks[0].bars[0]->notes.back().attributes, NoteStaccato);
       }},
      {"Shift+Up moves it with the cursor", [&] { Key(Qt::Key_Up, Qt::ShiftModifier); },
       [&] {
         EXPECT_EQ(song->tracks[0].bars[0]->notes.back().pitch, 61);
         EXPECT_EQ(song->cursorPitch, 61);
         EXPECT_EQ(Field(2), "cis 5");
       }},
      {"Delete removes it, Escape goes back",
       [&] {
         Key(Qt::Key_Delete);
         Key(Qt::Key_Escape);
       },
       [&] {
         EXPECT_EQ(song->tracks[0].bars[0]->notes.size(), 1u);
         EXPECT_EQ(song->editMode, TrackMode);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.keys();
    Settle();
    step.check();
  }
}

TEST_F(EditorWindowTest, ScoreModeLaysOutThenTurnsPagesAndPlacesTexts) {
  window->DispatchCommand(CmdScoreMode);
  Settle();
  EXPECT_EQ(song->editMode, ScoreMode);
  EXPECT_GE(LayoutValuesOf(*song).pageCount, 1);
  EXPECT_EQ(Field(0), "Seite 1/" + std::to_string(LayoutValuesOf(*song).pageCount));
  EXPECT_EQ(Field(1), "100%");
  Type("t");
  QTest::mouseClick(&editor(), Qt::LeftButton, {}, QPoint(200, 200));
  Type("ab");
  Settle();
  const PageText* text = song->pageTexts.ActivePageText(1);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text.ToUtf8(), "Textab");
  EXPECT_GT(text->width, 0.0f);  // measured as it is typed
  // While the text is active, keys are typed into it; a click beside it ends that.
  Key(Qt::Key_Escape);
  EXPECT_EQ(song->editMode, ScoreMode);
  QTest::mouseClick(&editor(), Qt::LeftButton, {}, QPoint(600, 450));
  // Ctrl+wheel zooms by a step; Escape goes back to the tracks.
  Wheel(120, Qt::ControlModifier);
  EXPECT_EQ(Field(1), "150%");
  Key(Qt::Key_Escape);
  EXPECT_EQ(Field(1), "Takt 1");
}

TEST_F(EditorWindowTest, ClicksAndDragsAtTheirPixels) {
  // Bar 3 of track 1, then dragged to bar 5 on track 0's row (the drag keeps the track).
  const int top = editor().height();
  QTest::mouseClick(&editor(), Qt::LeftButton, {}, At(155 + 3 * 12 + 4, top - 30 - 20 - 10));
  EXPECT_EQ(song->cursorTrack, 1);
  EXPECT_EQ(song->cursorBar, 3);
  Send(QEvent::MouseButtonPress, At(155 + 1 * 12 + 4, top - 40), Qt::LeftButton, Qt::LeftButton);
  Send(QEvent::MouseMove, At(155 + 4 * 12 + 4, top - 40), Qt::NoButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, At(155 + 4 * 12 + 4, top - 40), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(song->cursorTrack, 0);
  EXPECT_EQ(song->cursorBar, 4);
  EXPECT_EQ(song->anchorBar, 1);
  // A double click opens bar mode; a click far above the highest pitch stops at 127.
  QTest::mouseDClick(&editor(), Qt::LeftButton, {}, At(155 + 4 * 12 + 4, top - 40));
  EXPECT_EQ(song->editMode, BarMode);
  song->pitchScroll = 68;
  editor().update();
  QTest::mouseClick(&editor(), Qt::LeftButton, {}, At(300, top - 30));
  EXPECT_EQ(song->cursorPitch, 127);
  // The wheel scrolls the pitches.
  Wheel(-240);
  EXPECT_EQ(song->pitchScroll, 66);
}

TEST_F(EditorWindowTest, TheTextCursorFlashesOnTheCursorCellInTrackModeOnly) {
  Key(Qt::Key_Right);
  Settle();
  ASSERT_TRUE(editor().caretVisible());
  const GpiRect cell = TrackCursorRect(*song, editor().height());
  EXPECT_EQ(editor().caretRect(), QRect(cell.left, editor().height() - cell.top, 11, 20));
  Key(Qt::Key_Return);
  EXPECT_FALSE(editor().caretVisible());
}

TEST_F(EditorWindowTest, EachModeHasItsPopupMenu) {
  std::vector<QString> shown;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      shown.push_back(popup->objectName());
      popup->close();
    }
  });
  closer.start(5);
  for (int mode : {CmdTrackMode, CmdBarMode}) {
    window->DispatchCommand(mode);
    QTest::mouseClick(&editor(), Qt::RightButton, {}, QPoint(300, 200));
  }
  EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("menu1000"), QStringLiteral("menu2000")}));
}

TEST_F(EditorWindowTest, ALyricTypedWithUmlautsIsSavedAndReadBack) {
  Key(Qt::Key_Return);
  ModalScript script;
  script.Then([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Quavel: Song-Texte eingeben"));
    dialog->findChild<QLineEdit*>(QStringLiteral("id3080"))->setText(QStringLiteral("Grüße"));
    dialog->findChild<QPushButton*>(QStringLiteral("id1"))->click();
  });
  QTest::mouseDClick(&editor(), Qt::LeftButton, {}, At(90, editor().height() - 10));
  ASSERT_TRUE(script.done());
  ASSERT_EQ(song->tracks[0].bars[0]->lyrics.size(), 1u);
  EXPECT_EQ(song->modified, 1);
  const std::string path = P("lied.mus");
  ASSERT_TRUE(WriteSongFile(*song, path).ok);
  Song reloaded;
  ASSERT_TRUE(ReadSongFile(reloaded, path).ok);
  EXPECT_EQ(reloaded.tracks[0].bars[0]->lyrics.at(0).verses[1].ToUtf8(), "Grüße");
}

TEST_F(EditorWindowTest, BarModeGoesBackWhenACommandRemovesItsBar) {
  Key(Qt::Key_End);
  Key(Qt::Key_Return);
  ASSERT_EQ(song->editMode, BarMode);
  window->DispatchCommand(CmdCut);
  Settle();
  EXPECT_EQ(song->tracks[0].barCount(), 5);
  EXPECT_EQ(song->editMode, TrackMode);
  EXPECT_EQ(song->cursorBar, 4);
}

TEST_F(EditorWindowTest, APaintLeavesABarThatWentToACommandOfItsOwn) {
  Key(Qt::Key_End);
  Key(Qt::Key_Return);
  ASSERT_EQ(song->editMode, BarMode);
  {
    // The bar goes without the window being told (as a worker would change the song).
    auto lock = song->Lock();
    song->tracks[0].bars.pop_back();
  }
  editor().repaint();
  EXPECT_EQ(song->editMode, BarMode);  // the paint itself changed nothing
  Settle();
  EXPECT_EQ(song->editMode, TrackMode);
  EXPECT_EQ(song->cursorBar, 4);
}

TEST_F(EditorWindowTest, ADroppedSongFileOpensInItsOwnWindow) {
  const std::string path = P("Dropped.mus");
  ASSERT_TRUE(WriteSongFile(*NewTestSong(), path).ok);
  for (const char* name : {"Dropped.mus", "notes.mid"}) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(P(name)))});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&editor(), &enter);
    EXPECT_EQ(enter.isAccepted(), std::string(name) == "Dropped.mus") << name;
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&editor(), &drop);
  }
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  for (const auto& s : window->documents().songs().songs) window->documents().WaitForJobs(s.get());
  QApplication::processEvents();
  ASSERT_EQ(window->documents().songs().songs.size(), 2u);
  EXPECT_EQ(window->documents().songs().songs.back()->name, "Dropped.mus");
}

TEST_F(EditorWindowTest, WithoutSoundTheStatusLineSaysSoOnce) {
  tones.available = false;
  Key(Qt::Key_Return);
  Key(Qt::Key_Return);  // inserts c5 again: no, the note is there; the cursor sounds nothing
  Key(Qt::Key_Right);
  Key(Qt::Key_Return);  // a new note sounds its pitch
  Settle();
  EXPECT_EQ(Field(5), "Keine Tonausgabe");
  window->UpdateStatus();
  Key(Qt::Key_Right);
  Key(Qt::Key_Return);
  Settle();
  EXPECT_EQ(Field(5), "Acoustic grand piano");
}

// Entering score mode from track mode takes the track view's flashing block away: it never
// blinks over the page (a black block above the title).
TEST_F(EditorWindowTest, ScoreModeShowsNoTrackCursorBlock) {
  Key(Qt::Key_Right);
  Settle();
  ASSERT_TRUE(editor().caretVisible());
  window->DispatchCommand(CmdScoreMode);
  Settle();
  ASSERT_EQ(song->editMode, ScoreMode);
  EXPECT_FALSE(editor().caretVisible());
  editor().setFocus();  // focus comes back: still no block in score mode
  Settle();
  EXPECT_FALSE(editor().caretVisible());
  window->DispatchCommand(CmdTrackMode);
  Settle();
  EXPECT_TRUE(editor().caretVisible());
}

// Bar mode opens at c 5 when the bar's notes show there; a bar whose notes lie lower or higher
// opens scrolled to them, the cursor on its first note, and the status line names its pitch.
TEST_F(EditorWindowTest, BarModeOpensWithTheBarsNotesInSight) {
  const struct {
    const char* name;
    std::vector<N> notes;
    int cursorPitch;
  } cases[] = {
      {"notes around c 5", {{0, 16, 60}, {16, 16, 67}}, 60},
      {"a bass line", {{16, 16, 31}, {0, 16, 28}, {32, 16, 40}}, 28},
      {"a high part", {{0, 8, 118}, {8, 8, 122}}, 118},
  };
  const int noteTop = NoteTop(editor().height());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      auto lock = song->Lock();
      Bar& bar = AddBar(*song, 2, c.notes);
      (void)bar;
      song->cursorTrack = 2;
      song->cursorBar = song->tracks[2].barCount() - 1;
      song->anchorBar = song->cursorBar;
    }
    window->DispatchCommand(CmdBarMode);
    Settle();
    ASSERT_EQ(song->editMode, BarMode);
    EXPECT_EQ(song->cursorPitch, c.cursorPitch);
    EXPECT_EQ(Field(2), PitchText(c.cursorPitch));
    for (const N& note : c.notes) {
      const int y = PitchRowOnScreen(*song, note.pitch);
      EXPECT_GE(y - 4, 0) << note.pitch;
      EXPECT_LE(y + 4, noteTop) << note.pitch;
    }
    window->DispatchCommand(CmdTrackMode);
  }
}

// Moving the bar cursor past the top or bottom of the grid scrolls it; the status line's pitch
// follows every move, the scrolling ones too.
TEST_F(EditorWindowTest, TheStatusPitchFollowsTheCursorWhenTheGridScrolls) {
  Key(Qt::Key_Return);
  ASSERT_EQ(song->editMode, BarMode);
  int scrolls = 0;
  for (const auto key : {Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageUp,
                         Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown,
                         Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown}) {
    const int scroll = song->pitchScroll;
    Key(key);
    Settle();
    if (song->pitchScroll != scroll) ++scrolls;
    EXPECT_EQ(Field(2), PitchText(song->cursorPitch)) << "cursor at " << song->cursorPitch;
  }
  EXPECT_GE(scrolls, 2);  // the walk did scroll, upwards and downwards
}

// After an edit the window shows what a whole repaint shows: lengthening and shortening a note
// or the cursor leaves no piece of an old cursor frame and misses no piece of the new one.
TEST_F(EditorWindowTest, BarEditsLeaveNoStubsOfTheOldCursor) {
  Key(Qt::Key_Return);
  ASSERT_EQ(song->editMode, BarMode);
  QWidget* top = window.get();
  const auto shown = [&] {
    const QPoint at = editor().mapTo(top, QPoint(0, 0));
    return top->windowHandle()
        ->screen()
        ->grabWindow(top->winId(), at.x(), at.y(), editor().width(), editor().height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  const auto whole = [&] {
    return editor().grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  struct Step {
    const char* name;
    std::function<void()> keys;
  };
  const std::vector<Step> steps = {
      {"the note under the cursor longer", [&] { Type("+"); }},
      {"and shorter again", [&] { Type("-"); }},
      {"the cursor beside it longer",
       [&] {
         Key(Qt::Key_Right);
         Type("++");
       }},
      {"and shorter", [&] { Type("-"); }},
      {"a finer grid, longer", [&] { Type("6++"); }},
  };
  Settle();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.keys();
    Settle();
    const QImage now = shown(), full = whole();
    ASSERT_EQ(now.size(), full.size());
    int differing = 0;
    for (int y = 0; y < now.height(); ++y)
      for (int x = 0; x < now.width(); ++x) differing += now.pixel(x, y) != full.pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
}  // namespace quavel::test
