// The song dialogs opened through their commands on a real main window: insert bars, track
// options, transpose and bar options. Controls are set by their ids, OK or Cancel is pressed as
// a user would, and the song's records show what was applied.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dialogs/BarOptionsDialog.h"
#include "dialogs/DialogParts.h"
#include "dialogs/InsertBarsDialog.h"
#include "model/Commands.h"
#include "model/EditOps.h"
#include "shell/DocumentWindows.h"
#include "shell/MainWindow.h"
#include "shell/Profile.h"
#include "shell/SongWindow.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/shell/ModalScript.h"
#include "tests/support/RecordingTones.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

using Fields = std::vector<std::pair<int, QString>>;

// Object names are "id" plus the control number, so Entry(dialog, 3001) looks for a child named
// "id3001". The result is null when no line edit has that name, so a caller that is not sure of
// the id has to check it.
QLineEdit* Entry(QWidget* dialog, int id) {
  return dialog->findChild<QLineEdit*>(QStringLiteral("id%1").arg(id));
}
// The base class QAbstractButton makes the lookup work for push buttons and check boxes alike; the
// insert bars test ticks the box 3000 through it.
QAbstractButton* Button(QWidget* dialog, int id) {
  return dialog->findChild<QAbstractButton*>(QStringLiteral("id%1").arg(id));
}
// Clicked from the event loop, so that a message box it opens is answered in turn.
void ClickLater(QWidget* dialog, int id) {
  QAbstractButton* button = Button(dialog, id);
  // ASSERT_NE leaves this helper only, not the test that called it. The failure is still recorded,
  // but the caller's next lines run.
  ASSERT_NE(button, nullptr) << "no control id" << id;
  // The zero timer fires after the scripted answer has returned to the event loop. With the button
  // as context object, the click is dropped if the button is destroyed first.
  QTimer::singleShot(0, button, &QAbstractButton::click);
}
// setText replaces the whole content, so a default such as "1" does not remain in front of the
// typed value. An unknown id ends the filling, and the fields after it keep their old text.
void Fill(QWidget* dialog, const Fields& fields) {
  for (const auto& [id, text] : fields) {
    QLineEdit* field = Entry(dialog, id);
    ASSERT_NE(field, nullptr) << "no entry id" << id;
    field->setText(text);
  }
}
// Builds the form in which the script records a message box, its title and its text joined by "|",
// so the result can be compared directly with an entry of seen().
std::string Refused(const char* message) {
  std::string record = "Quavel|";
  record += message;
  return record;
}

// Gives each test a shown main window with one new song, and the means to answer modal dialogs. A
// test prepares the song under its lock, queues its answers in a ModalScript and then calls Run,
// because the dialogs are answered while the command is still being dispatched.
class SongDialogsTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    // The base fixture has to run first: the window used on the next line comes from it.
    MainWindowFixture::SetUp();
    window->documents().SetToneGenerator(&tones);
    window->show();
    window->DispatchCommand(CmdNew);
    // Fetched after CmdNew, so that it is the song the command has just made current.
    song = window->documents().FindCurrentSong();
  }
  // Handling one event may post another, so several rounds are run instead of a single pass.
  void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  // Runs a command whose dialogs `script` answers; every answer must have been used.
  void Run(int command, ModalScript& script) {
    window->DispatchCommand(command);
    Settle();
    EXPECT_TRUE(script.done()) << "dialogs left unanswered";
  }
  // `check` looks at the opened dialog, then the values are typed and `button` pressed; a
  // refusal is expected to show `message`, after which the dialog, still open, is cancelled.
  void TypeAndPress(ModalScript& script, std::function<void(QWidget*)> check, Fields fields,
                    int button, const char* message) {
    // The answer runs after this function has returned, so it takes over the check and the fields
    // by value. What the check itself captures by reference must live until Run is done.
    script.Then([check = std::move(check), fields = std::move(fields), button](QWidget* dialog) {
      check(dialog);
      Fill(dialog, fields);
      ClickLater(dialog, button);
    });
    // A refusal adds two answers: OK for the message box, then Cancel (id 2) for the dialog that
    // is on top again. The script thus sees three entries, with the message at index 1.
    if (message) {
      script.Click(QMessageBox::Ok);
      script.Then([this](QWidget* dialog) {
        // Where the refusal left the user: the field with the focus and its selected text.
        if (auto* field = qobject_cast<QLineEdit*>(dialog->focusWidget())) {
          refused = {field->objectName(), field->selectedText()};
        }
        ClickLater(dialog, 2);
      });
    }
  }
  // Object name and selected text of the field that had the focus after a refusal, for example
  // "id3008" and "256 BPM".
  std::pair<QString, QString> refused;

  RecordingTones tones;
  std::shared_ptr<Song> song;
};

// Leading blanks are skipped, a sign counts only directly before a digit, and reading stops at the
// first other character: "  42x" gives 42 but "- 5" gives 0. Text without a leading number gives 0
// too, and a number too large for an int ends at INT_MAX or INT_MIN.
TEST(LeadingIntegerTest, ReadsTheNumberAtTheStartOfTheText) {
  const std::vector<std::pair<const char*, int>> cases = {
      {"42", 42},
      {"  42x", 42},
      {"\t-7", -7},
      {"+3 Halbtöne", 3},
      {"120 BPM", 120},
      {"", 0},
      {"abc", 0},
      {"- 5", 0},
      {"x12", 0},
      {"007", 7},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(LeadingInteger(QString::fromUtf8(text)), expected) << '"' << text << '"';
  }
}

// Every row opens the dialog on a fresh song and checks three things: the state of the box at
// opening, the exact sequence of dialogs shown, and the bars of the cursor track afterwards.
TEST_F(SongDialogsTest, InsertBars) {
  struct Case {
    const char* name;
    int cursorTrack;
    std::vector<int> barsPerTrack;  // bars of tracks 0, 1, ...; the cursor track's carry a note
    // State of the box 3000 when the dialog opens. It is disabled on track 0, which has no track
    // above to copy from, and it is already ticked where the cursor track is empty.
    bool enabled, tickedAtOpen;
    Fields fields;
    QMessageBox::StandardButton tick;  // the user ticks the box and answers the question thus
    const char* message;               // the refusal shown, after which the dialog is cancelled
    // Id of the button that ends the dialog: 1 is OK, 2 is Cancel.
    int button;
    // Normally the old bars plus the typed count, such as 2 + 2 = 4. When the structure is taken
    // over, the typed count has no effect: with bars {5, 0, 2} and the cursor on track 2 the
    // result is 5, taken from track 0 past the empty track 1.
    int barsAfter;
    // False where the bars of the cursor track were replaced or never existed, since the bars
    // taken over come without notes.
    bool notesKept;
    // Length of the first bar in 64th notes: 3/4 gives 3 * 16 = 48, 4/4 gives 64 and 127/64 gives
    // 127, the longest bar allowed.
    int firstLength;  // length of the cursor track's first bar afterwards
  };
  const auto none = QMessageBox::NoButton;
  const auto count = MsgBadBarCount;
  const auto denominator = MsgBadDenominator;
  // With denominator 4 a beat is 16 units long, so the largest numerator is 7: 7 * 16 = 112 fits
  // into 127, while 8 * 16 = 128 does not.
  const std::string numeratorOf4 = BadNumeratorMessage(4, 7);
  // Points into numeratorOf4, which therefore has to stay alive and unchanged for as long as the
  // table is used.
  const char* numerator = numeratorOf4.c_str();
  // clang-format off
  const std::vector<Case> cases = {
      {"track 0: box disabled, typed values used",
       0, {2}, false, false, {{3001, "2"}, {3002, "3"}, {3003, "4"}},
       none, nullptr, 1, 4, true, 48},
      {"empty track under a filled one: pre-ticked, structure taken over",
       1, {3, 0}, true, true, {{3001, "5"}}, none, nullptr, 1, 3, false, 64},
      {"track with notes: not ticked, the typed bar is inserted",
       1, {5, 2}, true, false, {}, none, nullptr, 1, 3, true, 64},
      {"ticking on a track with bars asks; No keeps them",
       1, {5, 2}, true, false, {}, QMessageBox::No, nullptr, 1, 3, true, 64},
      {"ticking on a track with bars asks; Yes replaces them",
       2, {5, 0, 2}, true, false, {}, QMessageBox::Yes, nullptr, 1, 5, false, 64},
      {"empty count refused", 0, {2}, false, false, {{3001, ""}}, none, count, 1, 2, true, 64},
      {"count beyond the limit refused",
       0, {2}, false, false, {{3001, "99999999999"}}, none, count, 1, 2, true, 64},
      {"the largest count accepted",
       0, {2}, false, false, {{3001, "10000"}}, none, nullptr, 1, 10002, true, 64},
      {"denominator 3 refused",
       0, {2}, false, false, {{3003, "3"}}, none, denominator, 1, 2, true, 64},
      {"denominator 128 refused",
       0, {2}, false, false, {{3003, "128"}}, none, denominator, 1, 2, true, 64},
      {"numerator 0 refused",
       0, {2}, false, false, {{3002, "0"}}, none, numerator, 1, 2, true, 64},
      {"a bar longer than 127 refused",
       0, {2}, false, false, {{3002, "8"}}, none, numerator, 1, 2, true, 64},
      {"letters refused", 0, {2}, false, false, {{3002, "vier"}}, none, numerator, 1, 2, true, 64},
      {"the longest bar accepted",
       0, {2}, false, false, {{3002, "127"}, {3003, "64"}}, none, nullptr, 1, 3, true, 127},
      {"Cancel inserts nothing",
       0, {2}, false, false, {{3001, "3"}}, none, nullptr, 2, 2, true, 64},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new song for each row, so no bars are left from the row before; the pointer has to follow
    // to the new current song.
    window->DispatchCommand(CmdNew);
    song = window->documents().FindCurrentSong();
    {
      // The braces give the lock back before the command runs on the same song.
      auto lock = song->Lock();
      for (size_t t = 0; t < c.barsPerTrack.size(); ++t) {
        for (int b = 0; b < c.barsPerTrack[t]; ++b) {
          // Notes go on the cursor track alone, so counting its notes afterwards tells whether its
          // own bars survived.
          AddBar(
              *song, static_cast<int>(t),
              static_cast<int>(t) == c.cursorTrack ? std::vector<N>{{0, 8, 60}} : std::vector<N>{});
        }
      }
      song->cursorTrack = c.cursorTrack;
    }
    ModalScript script;
    // Grows together with the script: each answer queued below has its title or message added
    // here, in the same order.
    std::vector<std::string> expectedSeen = {"Takte einfügen"};
    script.Then([&c](QWidget* dialog) {
      auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("id3000"));
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->isEnabled(), c.enabled);
      EXPECT_EQ(box->isChecked(), c.tickedAtOpen);
      // The default count is selected, ready to be typed over. Rows that fill in nothing insert
      // this one bar, as in 2 + 1 = 3.
      EXPECT_EQ(Entry(dialog, 3001)->selectedText(), QStringLiteral("1"));
      Fill(dialog, c.fields);
      // Where the user is to tick the box, this first answer clicks the box instead of the final
      // button. The dialog stays open, and a later answer ends it.
      ClickLater(dialog, c.tick != QMessageBox::NoButton ? 3000 : c.button);
    });
    if (c.tick != QMessageBox::NoButton) {
      script.Click(c.tick);
      expectedSeen.push_back(std::string(ReplaceBarsTitle) + "|" + ReplaceBarsQuestion);
      expectedSeen.push_back("Takte einfügen");
      script.Then([&c](QWidget* dialog) {
        // Answering No must take the tick back out again; after Yes it stays.
        EXPECT_EQ(dialog->findChild<QCheckBox*>(QStringLiteral("id3000"))->isChecked(),
                  c.tick == QMessageBox::Yes);
        ClickLater(dialog, c.button);
      });
    }
    QString refusedField;
    if (c.message) {
      script.Click(QMessageBox::Ok);
      script.Then([&refusedField](QWidget* dialog) {
        if (auto* field = qobject_cast<QLineEdit*>(dialog->focusWidget())) {
          refusedField = field->objectName() + "|" + field->selectedText();
        }
        ClickLater(dialog, 2);
      });
      expectedSeen.push_back(Refused(c.message));
      expectedSeen.push_back("Takte einfügen");
    }
    Run(CmdInsertBars, script);
    EXPECT_EQ(script.seen(), expectedSeen);
    if (c.message) {
      // The field at fault has the focus, its whole text selected.
      EXPECT_EQ(refusedField.toStdString(), "id" + std::to_string(c.fields.back().first) + "|" +
                                                c.fields.back().second.toStdString());
    }
    const Track& track = song->tracks[c.cursorTrack];
    // Has to stop the test on a mismatch, because the first bar is read below.
    ASSERT_EQ(track.barCount(), c.barsAfter);
    int notes = 0;
    for (const auto& bar : track.bars) notes += static_cast<int>(bar->notes.size());
    EXPECT_EQ(notes > 0, c.notesKept);
    EXPECT_EQ(track.bars[0]->length, c.firstLength);
  }
}

// Track 0 has four bars and track 1 two with notes, so the result tells the two ways of inserting
// apart: one plain bar gives 3 bars on track 1, the structure of track 0 would give 4.
TEST_F(SongDialogsTest, KeyIAndEnterOnATrackWithNotesInsertOneBarBeforeTheCursorBar) {
  {
    auto lock = song->Lock();
    for (int b = 0; b < 4; ++b) AddBar(*song, 0);
    AddBar(*song, 1, {{0, 8, 60}});
    AddBar(*song, 1, {{8, 8, 62}});
    song->cursorTrack = 1;
    song->cursorBar = 1;
  }
  EditorWidget& editor = window->documents().WindowOf(song.get())->editor();
  editor.setFocus();
  ModalScript script;
  script.Then([](QWidget* dialog) {
    // Return is sent to the dialog itself and from the event loop, so it presses the default
    // button after this answer has returned.
    QTimer::singleShot(0, dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_Return); });
  });
  // The key takes the place of Run's command, so the settling and the check of the script are done
  // by hand here.
  QTest::keyClick(&editor, Qt::Key_I);
  Settle();
  ASSERT_TRUE(script.done());
  const Track& track = song->tracks[1];
  ASSERT_EQ(track.barCount(), 3);
  EXPECT_EQ(track.bars[0]->notes.size(), 1u);
  // The new bar takes index 1, the place of the cursor bar, and the bar that stood there moves to
  // index 2.
  EXPECT_TRUE(track.bars[1]->notes.empty());
  EXPECT_EQ(track.bars[2]->notes.size(), 1u);
  ASSERT_NE(song->undoTop(), nullptr);  // and the insertion can be undone
}

// The rows share one song, so name, instrument and modified flag are set anew each time. A typed
// name is cut to 79 characters, but a stored name of 90 that nobody touches comes through OK
// whole.
TEST_F(SongDialogsTest, TrackOptions) {
  const std::string stored27 = "Erste Geige im Hintergrund!";
  const std::string long90(90, 'n');
  struct Case {
    const char* name;
    int command;
    std::string storedName;
    int storedInstrument;
    Fields fields;
    int instrument;  // chosen, or -1 to leave the list
    int button;
    std::string nameAfter;
    int instrumentAfter;
    // OK marks the song as modified even when nothing was typed, as the row with the 90-character
    // name shows; Cancel leaves the flag at 0.
    int modifiedAfter;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"a 27-character name is kept whole",
       CmdTrackOptions, "", 0, {{3006, stored27.c_str()}}, -1, 1, stored27, 0, 1},
      {"79 characters fit, more do not",
       CmdTrackOptions, "", 0, {{3006, QString(85, u'x')}}, -1, 1, std::string(79, 'x'), 0, 1},
      {"a longer stored name survives OK", CmdTrackOptions, long90, 5, {}, -1, 1, long90, 5, 1},
      {"umlauts stored as typed",
       CmdTrackOptions, "", 0, {{3006, "Flöte Süß"}}, -1, 1, "Flöte Süß", 0, 1},
      {"instrument 170, the closed high hat",
       CmdTrackOptions, "Schlagzeug", 0, {}, 170, 1, "Schlagzeug", 170, 1},
      {"1051 in track mode opens the same dialog",
       CmdModeOptions, "Bass", 33, {{3006, "Kontrabass"}}, 43, 1, "Kontrabass", 43, 1},
      {"Cancel keeps name and instrument",
       CmdTrackOptions, "Bass", 33, {{3006, "Tuba"}}, 58, 2, "Bass", 33, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      auto lock = song->Lock();
      // The dialog edits the track the cursor is on, so that is also the track checked afterwards.
      song->cursorTrack = 3;
      song->tracks[3].name = Cp850String::FromUtf8(c.storedName);
      song->tracks[3].instrument = static_cast<uint8_t>(c.storedInstrument);
      song->modified = 0;
    }
    ModalScript script;
    script.Then([&c](QWidget* dialog) {
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Spur-Optionen"));
      EXPECT_EQ(Entry(dialog, 3006)->text().toStdString(), c.storedName);
      auto* list = dialog->findChild<QComboBox*>(QStringLiteral("id3005"));
      ASSERT_NE(list, nullptr);
      // One entry for every value of the stored byte, which lets the index serve as the instrument
      // number without a table.
      ASSERT_EQ(list->count(), 256);
      EXPECT_EQ(list->currentIndex(), c.storedInstrument);
      EXPECT_EQ(list->itemText(170), QStringLiteral("Closed high hat"));
      Fill(dialog, c.fields);
      if (c.instrument >= 0) list->setCurrentIndex(c.instrument);
      ClickLater(dialog, c.button);
    });
    Run(c.command, script);
    EXPECT_EQ(song->tracks[3].name.ToUtf8(), c.nameAfter);
    EXPECT_EQ(song->tracks[3].instrument, c.instrumentAfter);
    EXPECT_EQ(song->modified, c.modifiedAfter);
  }
}

// The instrument list names the General MIDI sounds; its "Reserved" entries are there (the index
// is the stored value) but the keyboard passes over them and they cannot be picked.
TEST_F(SongDialogsTest, InstrumentListNamesAndReservedEntries) {
  const std::vector<std::pair<int, const char*>> names = {
      {1, "Bright acoustic piano"},
      {12, "Marimba"},
      {88, "Synthetic pad 1 (new age)"},
      {95, "Synthetic pad 8 (sweep)"},
      {99, "Synthetic SFX 4 (atmosphere)"},
      {103, "Synthetic SFX 8 (sci-fi)"},
      {117, "Melodic tom"},
      {179, "Ride cymbal 1"},
  };
  {
    auto lock = song->Lock();
    song->tracks[0].instrument = 140;  // a reserved value from an old file is kept
  }
  ModalScript script;
  script.Then([&names](QWidget* dialog) {
    auto* list = dialog->findChild<QComboBox*>(QStringLiteral("id3005"));
    ASSERT_NE(list, nullptr);
    for (const auto& [index, name] : names) {
      EXPECT_EQ(list->itemText(index).toStdString(), name) << index;
    }
    EXPECT_EQ(list->currentIndex(), 140);
    // The model is asked because the label alone does not show whether an entry can be picked;
    // that is held in its ItemIsEnabled flag.
    const auto* model = list->model();
    for (int i = 0; i < 256; ++i) {
      const bool reserved = list->itemText(i) == QStringLiteral("Reserved");
      // Two blocks are reserved, 128 to 162 and 210 to 255. A list that shifts by one entry fails
      // here at the edge of a block.
      EXPECT_EQ(reserved, (i >= 128 && i <= 162) || i >= 210) << i;
      EXPECT_EQ(bool(model->flags(model->index(i, 0)) & Qt::ItemIsEnabled), !reserved) << i;
    }
    // Start index, key and index reached. Down from 127 jumps over the 35 reserved entries to 163,
    // while at 209 nothing selectable follows, so Down stays there and End stops there instead of
    // at 255.
    const std::vector<std::tuple<int, Qt::Key, int>> moves = {{127, Qt::Key_Down, 163},
                                                              {163, Qt::Key_Up, 127},
                                                              {209, Qt::Key_Down, 209},
                                                              {0, Qt::Key_End, 209}};
    for (const auto& [from, key, to] : moves) {
      list->setCurrentIndex(from);
      QTest::keyClick(list, key);
      EXPECT_EQ(list->currentIndex(), to) << from << " " << key;
    }
    // The key presses have moved the selection. Setting the index from code can still reach a
    // disabled entry, so the reserved value is back in place when OK is pressed.
    list->setCurrentIndex(140);
    ClickLater(dialog, 1);
  });
  Run(CmdTrackOptions, script);
  EXPECT_EQ(song->tracks[0].instrument, 140);
}

// A shift is accepted when every selected note stays between 0 and 127, and the text has to be a
// number as a whole: blanks around "-5" are allowed, but "+3 Halbtöne" is refused although
// LeadingInteger would read 3 from it.
TEST_F(SongDialogsTest, Transpose) {
  struct Case {
    const char* text;
    int button;
    bool refused;    // a message names the shifts that fit; the dialog stays open, then Cancel
    int pitchAfter;  // of the note in the selected bars; the bar after them keeps 60
  };
  // The selected notes stand at 60: they can move from 60 down to 67 up.
  // clang-format off
  const std::vector<Case> cases = {
      {"12", 1, false, 72}, {"  -5 ", 1, false, 55}, {"+3", 1, false, 63},
      {"67", 1, false, 127}, {"-60", 1, false, 0}, {"12", 2, false, 60},
      {"68", 1, true, 60}, {"-61", 1, true, 60}, {"99999", 1, true, 60},
      {"-99999999999", 1, true, 60}, {"abc", 1, true, 60}, {"", 1, true, 60},
      {"+3 Halbtöne", 1, true, 60}, {"1e2", 1, true, 60}, {"-", 1, true, 60},
  };
  // clang-format on
  EXPECT_EQ(TransposeRefusal({-60, 67}),
            "Bitte geben Sie eine ganze Zahl von -60 bis 67 ein: um so viele Halbtöne lassen "
            "sich die Noten der gewählten Takte verschieben.");
  // Refused copies the text into its own string, so the temporary message may go at the end of
  // this statement.
  const std::string refusal = Refused(TransposeRefusal({-60, 67}).c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    {
      auto lock = song->Lock();
      for (auto& track : song->tracks) track.bars.clear();
      for (int b = 0; b < 3; ++b) AddBar(*song, 0, {{0, 8, 60}});
      // Anchor 0 and cursor 1 select bars 0 and 1, both ends included. Bar 2 lies outside and
      // shows that the shift stops at the selection.
      song->cursorBar = 1;
      song->anchorBar = 0;
      song->modified = 0;
    }
    ModalScript script;
    script.Then([&c](QWidget* dialog) {
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Takte transponieren"));
      EXPECT_EQ(Entry(dialog, 3007)->text(), QStringLiteral("0"));
      Fill(dialog, {{3007, QString::fromUtf8(c.text)}});
      ClickLater(dialog, c.button);
    });
    if (c.refused) {
      script.Click(QMessageBox::Ok);
      script.Then([&c](QWidget* dialog) {
        // The typed text is selected, to be typed over.
        EXPECT_EQ(Entry(dialog, 3007)->selectedText(), QString::fromUtf8(c.text));
        ClickLater(dialog, 2);
      });
    }
    Run(CmdTranspose, script);
    const Track& track = song->tracks[0];
    EXPECT_EQ(track.bars[0]->notes[0].pitch, c.pitchAfter);
    EXPECT_EQ(track.bars[1]->notes[0].pitch, c.pitchAfter);
    EXPECT_EQ(track.bars[2]->notes[0].pitch, 60);
    // The accepted rows all move the note away from 60, so a pitch still at 60 means Cancel or a
    // refusal, and the song must then count as unmodified.
    EXPECT_EQ(song->modified, c.pitchAfter != 60 ? 1 : 0);
    if (c.refused) {
      // The dialog, the message and the dialog again. The size must be right before the entry at
      // index 1 is read.
      ASSERT_EQ(script.seen().size(), 3u);
      EXPECT_EQ(script.seen()[1], refusal);
    }
  }
}

// Volume is written to the selected bars of the cursor track, tempo to the same bars of both
// tracks. Both entries are checked before either is written: tempo 10 is refused and the valid
// volume 50 typed with it is dropped as well.
TEST_F(SongDialogsTest, BarOptions) {
  struct Case {
    const char* name;
    // The two ends of the selection in either order: anchor 3 with cursor 2 selects bars 2 and 3.
    int anchorBar, cursorBar;
    // What the entries show at opening: the common value of the selected bars, or nothing where
    // they differ. An entry left empty writes nothing on OK.
    QString volumeShown, tempoShown;
    Fields fields;
    const char* message;  // the refusal shown, after which the dialog is cancelled
    int button;
    std::vector<int> volumes0;  // track 0 afterwards
    // Tempi of both tracks afterwards. A common tempo that is shown gets written even if nobody
    // typed it: in the first row OK carries the 120 of track 0 over to bars 1 and 2 of track 1.
    std::vector<int> tempos0, tempos1;
  };
  // Track 0: volumes 90 90 90 80, tempi 100 120 120 130; track 1: three bars of tempo 100.
  const std::vector<int> volumes = {90, 90, 90, 80};
  const std::vector<int> tempos = {100, 120, 120, 130};
  const std::vector<int> tempos1 = {100, 100, 100};
  // clang-format off
  const std::vector<Case> cases = {
      {"equal bars show both values; OK keeps them",
       1, 2, "90", "120 BPM", {}, nullptr, 1, volumes, tempos, {100, 120, 120}},
      {"differing tempi: empty entry, tempi untouched",
       0, 1, "90", "", {{3004, "70"}}, nullptr, 1, {70, 70, 90, 80}, tempos, tempos1},
      {"tempo on all tracks, bars past a track's end skipped",
       3, 2, "", "", {{3008, "140 BPM"}},
       nullptr, 1, volumes, {100, 120, 140, 140}, {100, 100, 140}},
      {"tempo 11 accepted",
       0, 0, "90", "100 BPM", {{3008, "11"}},
       nullptr, 1, volumes, {11, 120, 120, 130}, {11, 100, 100}},
      {"volume 127 accepted",
       3, 3, "80", "130 BPM", {{3004, "127"}}, nullptr, 1, {90, 90, 90, 127}, tempos, tempos1},
      {"volume 1 accepted",
       3, 3, "80", "130 BPM", {{3004, "1"}}, nullptr, 1, {90, 90, 90, 1}, tempos, tempos1},
      {"tempo 255 accepted",
       0, 0, "90", "100 BPM", {{3008, "255"}},
       nullptr, 1, volumes, {255, 120, 120, 130}, {255, 100, 100}},
      {"tempo 10 refused, the valid volume not written either",
       0, 0, "90", "100 BPM", {{3008, "10"}, {3004, "50"}},
       MsgBadTempo, 1, volumes, tempos, tempos1},
      {"tempo 256 refused",
       0, 0, "90", "100 BPM", {{3008, "256 BPM"}}, MsgBadTempo, 1, volumes, tempos, tempos1},
      {"a tempo that is no number refused",
       0, 0, "90", "100 BPM", {{3008, "schnell"}}, MsgBadTempo, 1, volumes, tempos, tempos1},
      {"volume 0 refused",
       0, 0, "90", "100 BPM", {{3004, "0"}}, MsgBadVolume, 1, volumes, tempos, tempos1},
      {"volume 128 refused",
       0, 0, "90", "100 BPM", {{3004, "128"}}, MsgBadVolume, 1, volumes, tempos, tempos1},
      {"volume -5 refused",
       0, 0, "90", "100 BPM", {{3004, "-5"}}, MsgBadVolume, 1, volumes, tempos, tempos1},
      {"a volume of letters refused",
       0, 0, "90", "100 BPM", {{3004, "laut"}}, MsgBadVolume, 1, volumes, tempos, tempos1},
      {"Cancel writes nothing",
       0, 3, "", "", {{3004, "60"}, {3008, "90"}}, nullptr, 2, volumes, tempos, tempos1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      auto lock = song->Lock();
      for (auto& track : song->tracks) track.bars.clear();
      for (int b = 0; b < 4; ++b) AddBar(*song, 0, {}, {.tempo = tempos[b], .volume = volumes[b]});
      // One bar shorter than track 0, so a selection reaching bar 3 runs past the end of this
      // track. With bars 2 and 3 selected, a tempo of 140 changes bar 2 alone here.
      for (int b = 0; b < 3; ++b) AddBar(*song, 1, {}, {.tempo = 100, .volume = 127});
      song->anchorBar = c.anchorBar;
      song->cursorBar = c.cursorBar;
      // Cleared last, after the bars are built, so that the flag read at the end tells what the
      // dialog did.
      song->modified = 0;
    }
    ModalScript script;
    TypeAndPress(
        script,
        [&c](QWidget* dialog) {
          EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Takt-Optionen"));
          EXPECT_EQ(Entry(dialog, 3004)->text(), c.volumeShown);
          EXPECT_EQ(Entry(dialog, 3008)->text(), c.tempoShown);
        },
        c.fields, c.button, c.message);
    Run(CmdBarOptions, script);
    if (c.message) {
      EXPECT_EQ(script.seen().at(1), Refused(c.message));
      // The refused field has the focus back with its whole text selected.
      const int id = c.message == std::string(MsgBadTempo) ? 3008 : 3004;
      QString typed;
      // The text is looked up by id, since the field at fault need not be the last: the row with
      // tempo 10 lists the valid volume after it.
      for (const auto& [field, text] : c.fields) {
        if (field == id) typed = text;
      }
      EXPECT_EQ(refused, std::make_pair(QStringLiteral("id%1").arg(id), typed));
    }
    EXPECT_EQ(Tempos(song->tracks[0]), c.tempos0);
    EXPECT_EQ(Tempos(song->tracks[1]), c.tempos1);
    std::vector<int> volumesAfter;
    for (const auto& bar : song->tracks[0].bars) volumesAfter.push_back(bar->volume);
    EXPECT_EQ(volumesAfter, c.volumes0);
    // OK counts as a change; Cancel, also after a refusal, leaves the song unmodified.
    EXPECT_EQ(song->modified, c.button == 1 && !c.message ? 1 : 0);
  }
}

// Bars that hold a value the dialog no longer accepts (an imported volume of 128): OK with the
// field as shown keeps it and refuses nothing; only a typed value is checked.
TEST_F(SongDialogsTest, BarOptionsKeepAnUntouchedValueOutsideTheRange) {
  {
    auto lock = song->Lock();
    // 128 is one above the largest volume that can be typed.
    AddBar(*song, 0, {}, {.tempo = 110, .volume = 128});
    song->modified = 0;
  }
  ModalScript script;
  script.Then([](QWidget* dialog) {
    EXPECT_EQ(Entry(dialog, 3004)->text(), QStringLiteral("128"));
    ClickLater(dialog, 1);
  });
  Run(CmdBarOptions, script);
  // A single entry means that no message box came up between OK and the end of the command.
  EXPECT_EQ(script.seen(), std::vector<std::string>{"Takt-Optionen"});
  EXPECT_EQ(song->tracks[0].bars[0]->volume, 128);
}

TEST_F(SongDialogsTest, BarOptionsBehindTheLastBarBeepAndOpenNothing) {
  {
    auto lock = song->Lock();
    AddBar(*song, 0);
    // The only bar has index 0, so the cursor stands just behind it.
    song->cursorBar = 1;
  }
  ModalScript script;
  Run(CmdBarOptions, script);
  // An empty script counts as done from the start, so this list is what proves that no dialog
  // opened.
  EXPECT_TRUE(script.seen().empty());
  EXPECT_EQ(tones.played, (std::vector<std::pair<int, int>>{{440, 200}}));
  EXPECT_EQ(song->modified, 1);
}

TEST_F(SongDialogsTest, ModeOptionsInBarModeOpenTheBarOptions) {
  {
    auto lock = song->Lock();
    AddBar(*song, 0, {}, {.tempo = 90});
  }
  window->DispatchCommand(CmdBarMode);
  // The same command opens the track options in track mode, so the mode has to be certain before
  // the dialog is judged.
  ASSERT_EQ(song->editMode, BarMode);
  ModalScript script;
  script.Then([](QWidget* dialog) {
    // The unit may be left out: "95" is taken just like a text ending in "BPM".
    Fill(dialog, {{3008, "95"}});
    ClickLater(dialog, 1);
  });
  Run(CmdModeOptions, script);
  EXPECT_EQ(script.seen(), std::vector<std::string>{"Takt-Optionen"});
  EXPECT_EQ(song->tracks[0].bars[0]->tempo, 95);
}

TEST_F(SongDialogsTest, HelpShowsThePanelAndLeavesTheDialogOpen) {
  {
    auto lock = song->Lock();
    // Without a bar under the cursor the bar options would only beep, and the last command would
    // have no dialog to ask for help in.
    AddBar(*song, 0);
  }
  const std::vector<std::pair<int, int>> cases = {
      {CmdInsertBars, 3405}, {CmdTrackOptions, 3445}, {CmdTranspose, 3415}, {CmdBarOptions, 3450}};
  for (const auto& [command, panel] : cases) {
    SCOPED_TRACE(command);
    // The recorded panels add up over the commands, so they are emptied before each one.
    help.panels.clear();
    ModalScript script;
    script.Then([](QWidget* dialog) {
      Button(dialog, 998)->click();
      // F1 where the user types: the field passes it on to the dialog.
      QWidget* focus = dialog->focusWidget();
      ASSERT_NE(focus, nullptr);
      QTest::keyClick(focus, Qt::Key_F1);
      EXPECT_TRUE(dialog->isVisible());
      ClickLater(dialog, 2);
    });
    Run(command, script);
    // The panel appears twice, once for the button 998 and once for F1.
    EXPECT_EQ(help.panels, (std::vector<int>{panel, panel}));
  }
}

}  // namespace
}  // namespace quavel::test
