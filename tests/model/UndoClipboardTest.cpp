#include <gtest/gtest.h>

#include "model/EditOps.h"
#include "model/MenuState.h"
#include "model/UndoClipboard.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/SongBuilder.h"

namespace quavel {
namespace {

using test::AddBar;
using test::NewTestSong;
using test::RecordingUi;
using test::Tempos;

// Keeps the last state reported for each item. The tests read it with at(), which throws for an id
// that was not reported, so an item the update forgot fails the test instead of counting as off.
class RecordingMenu : public MenuModel {
 public:
  std::map<int, bool> enabled, checked;
  std::map<int, std::string> texts;
  void SetEnabled(int id, bool on) override { enabled[id] = on; }
  void SetChecked(int id, bool on) override { checked[id] = on; }
  void SetText(int id, const std::string& text) override { texts[id] = text; }
};

struct UndoClipboardTest : ::testing::Test {
  std::unique_ptr<Song> song = NewTestSong();
  RecordingUi ui;
  Clipboard clipboard;

  // Bar i gets tempo 60 + i and pitch 40 + i, so a list of tempos shows which bars are left and in
  // which order.
  void SixBars() {
    for (int i = 0; i < 6; ++i) AddBar(*song, 0, {{0, 8, 40 + i}}, {.tempo = 60 + i});
  }
  // Both ends belong to the selection, and `from` may lie right of `to`.
  void Select(int from, int to) {
    song->anchorBar = from;
    song->cursorBar = to;
  }
};

TEST_F(UndoClipboardTest, DeletedBarsComeBackInOrder) {
  SixBars();
  Select(2, 4);
  DeleteBars(song.get(), ui);
  EXPECT_EQ(Tempos(song->tracks[0]), (std::vector<int>{60, 61, 65}));
  EXPECT_EQ(UndoItemText(*song), "Widerrufen: Takt löschen\tAlt+Rück");
  Undo(*song, ui);
  EXPECT_EQ(Tempos(song->tracks[0]), (std::vector<int>{60, 61, 62, 63, 64, 65}));
  // The stack is empty again, so building the song with AddBar left no undo entry of its own.
  EXPECT_EQ(song->undoTop(), nullptr);
}

TEST_F(UndoClipboardTest, PasteIsUndoneAsOneAndTheClipboardKeepsItsBars) {
  SixBars();
  Select(0, 2);
  CopyBars(song.get(), clipboard);
  song->cursorTrack = 1;
  Select(0, 0);
  PasteBars(song.get(), clipboard, ui);
  PasteBars(song.get(), clipboard, ui);
  EXPECT_EQ(Tempos(song->tracks[1]), (std::vector<int>{60, 61, 62, 60, 61, 62}));
  // One Undo takes back all three bars of the second paste and leaves the first paste alone.
  Undo(*song, ui);
  EXPECT_EQ(Tempos(song->tracks[1]), (std::vector<int>{60, 61, 62}));
  EXPECT_EQ(clipboard.bars.size(), 3u);
  EXPECT_EQ(clipboard.bars[0]->notes[0].pitch, 40);
}

TEST_F(UndoClipboardTest, PastedBarsOwnTheirLyrics) {
  Bar& bar = AddBar(*song, 0);
  LyricEntry e = NewLyricEntry();
  e.verses[0] = Cp850String::FromUtf8("Hei");
  LinkAtHead(bar.lyrics, e);
  Select(0, 0);
  CopyBars(song.get(), clipboard);
  // One past the last bar: the paste appends, and the pasted bar becomes bar 1.
  song->cursorBar = 1;
  PasteBars(song.get(), clipboard, ui);
  song->tracks[0].bars[1]->lyrics[0].verses[0] = Cp850String::FromUtf8("Ho");
  EXPECT_EQ(song->tracks[0].bars[0]->lyrics[0].verses[0].ToUtf8(), "Hei");
  EXPECT_EQ(clipboard.bars[0]->lyrics[0].verses[0].ToUtf8(), "Hei");
}

TEST_F(UndoClipboardTest, CutThenUndoRestoresTheTrack) {
  SixBars();
  // The anchor lies right of the cursor; the cut still takes bars 1 to 4, which leaves tempos 60
  // and 65.
  Select(4, 1);
  CutBars(song.get(), clipboard, ui);
  EXPECT_EQ(Tempos(song->tracks[0]), (std::vector<int>{60, 65}));
  EXPECT_EQ(clipboard.bars.size(), 4u);
  Undo(*song, ui);
  EXPECT_EQ(Tempos(song->tracks[0]).size(), 6u);
}

TEST_F(UndoClipboardTest, SelectionBeyondTheLastBarLeavesTheClipboardEmpty) {
  SixBars();
  // Fills the clipboard first, so the check below shows that the second copy empties it rather
  // than leaving the old bar there.
  Select(0, 0);
  CopyBars(song.get(), clipboard);
  Select(9, 7);
  CopyBars(song.get(), clipboard);
  EXPECT_TRUE(clipboard.empty());
  DeleteBars(song.get(), ui);
  EXPECT_EQ(song->tracks[0].barCount(), 6);
  RecordingMenu menu;
  UpdateMenuState(song.get(), 1, clipboard, menu);
  EXPECT_FALSE(menu.enabled.at(1013));
}

TEST_F(UndoClipboardTest, ASelectionLeftOfTheFirstBarDeletesNothing) {
  SixBars();
  // Both ends lie below 0. Moving them up to 0 would delete the first bar, so such a selection has
  // to count as empty.
  Select(-3, -2);
  DeleteBars(song.get(), ui);
  CopyBars(song.get(), clipboard);
  EXPECT_EQ(song->tracks[0].barCount(), 6);
  EXPECT_TRUE(clipboard.empty());
  EXPECT_EQ(song->undoTop(), nullptr);
}

TEST_F(UndoClipboardTest, InsertDeleteUndoTwiceGivesTheBarBack) {
  AddBar(*song, 0, {{8, 8, 62}, {0, 8, 60}});
  song->editMode = BarMode;
  song->cursorPos = 16;
  song->cursorPitch = 64;
  InsertNote(*song, ui);
  song->cursorPos = 0;
  song->cursorPitch = 60;
  DeleteNote(*song, ui);
  EXPECT_EQ(UndoItemText(*song), "Widerrufen: Note löschen\tAlt+Rück");
  Undo(*song, ui);
  EXPECT_EQ(song->tracks[0].bars[0]->notes.size(), 3u);
  EXPECT_EQ(UndoItemText(*song), "Widerrufen: Note einfügen\tAlt+Rück");
  Undo(*song, ui);
  const auto& notes = song->tracks[0].bars[0]->notes;
  ASSERT_EQ(notes.size(), 2u);
  // Compared as a set, because the order of the notes after an undo is not part of the rule. Pitch
  // 64, the inserted note, must be gone and 60, the deleted one, back.
  std::set<int> pitches;
  for (const Note& n : notes) pitches.insert(n.pitch);
  EXPECT_EQ(pitches, (std::set<int>{60, 62}));
}

// Position and pitch cannot tell the two notes apart after the move, so Undo has to find the
// inserted note by its id.
TEST_F(UndoClipboardTest, UndoRemovesTheInsertedNoteEvenWhenAnotherWasMovedOntoIt) {
  AddBar(*song, 0, {{8, 8, 60}});
  song->editMode = BarMode;
  song->cursorPitch = 60;
  InsertNote(*song, ui);  // at position 0
  song->cursorPos = 8;
  MoveNote(*song, ui, -8, 0);  // the old note now shares the cell with the new one
  Undo(*song, ui);
  const auto& notes = song->tracks[0].bars[0]->notes;
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].id, 0u);  // the loaded note stayed
}

// The undo removes the only bar while the cursor still points at bar 0. The note commands then
// have no bar to work on and must neither fail nor push an undo entry.
TEST_F(UndoClipboardTest, UndoOfTheCursorBarLeavesOperationsHarmless) {
  song->cursorBar = 0;
  InsertBars(*song, ui, 1, 4, 4);
  song->editMode = BarMode;
  Undo(*song, ui);
  EXPECT_EQ(song->tracks[0].barCount(), 0);
  InsertNote(*song, ui);
  DeleteNote(*song, ui);
  FitNotes(*song, ui);
  EXPECT_EQ(song->undoTop(), nullptr);
}

TEST_F(UndoClipboardTest, UndoOfALargeInsertTakesAllBarsBack) {
  // 40000 is more than a signed 16-bit count can hold (32767); the bars are 1/64 long, so each has
  // length 1.
  InsertBars(*song, ui, 40000, 1, 64);
  Undo(*song, ui);
  EXPECT_EQ(song->tracks[0].barCount(), 0);
  EXPECT_EQ(song->undoTop(), nullptr);
}

// `disabled` lists the items expected to be off; any other item the update reports has to be on.
// 1010 is in every list because a new song has nothing to undo, and 1013 drops out in track and
// bar mode once the clipboard holds a bar.
TEST(MenuState, FollowsTheModeTheClipboardAndTheUndoStack) {
  struct Case {
    uint8_t mode;
    bool clipboardFilled;
    std::vector<int> disabled;
    int checked;
  };
  // In score mode the bar commands (cut, copy, paste, delete, insert bars) are off: the track
  // view's selection they act on is hidden there.
  const std::vector<Case> cases = {
      {TrackMode, false, {1010, 1013}, 1041},
      {TrackMode, true, {1010}, 1041},
      {BarMode, false, {1010, 1013, 1056}, 1040},
      {BarMode, true, {1010, 1056}, 1040},
      {ScoreMode, false, {1010, 1011, 1012, 1013, 1014, 1016, 1034, 1018, 1056, 1057, 1058}, 1042},
      {ScoreMode, true, {1010, 1011, 1012, 1013, 1014, 1016, 1034, 1018, 1056, 1057, 1058}, 1042},
  };
  for (const Case& c : cases) {
    auto song = NewTestSong();
    song->editMode = c.mode;
    Clipboard clipboard;
    if (c.clipboardFilled) clipboard.bars.push_back(NewBar());
    RecordingMenu menu;
    UpdateMenuState(song.get(), 1, clipboard, menu);
    for (const auto& [id, on] : menu.enabled) {
      const bool shouldBeOff =
          std::find(c.disabled.begin(), c.disabled.end(), id) != c.disabled.end();
      EXPECT_EQ(on, !shouldBeOff) << "mode " << int(c.mode) << " item " << id;
    }
    for (int id : {1040, 1041, 1042}) EXPECT_EQ(menu.checked.at(id), id == c.checked);
    // With an empty undo stack the text names no operation; otherwise it reads like "Widerrufen:
    // Takt löschen".
    EXPECT_EQ(menu.texts.at(1010), "Widerrufen\tAlt+Rück");
  }
}

// BarCommandWorks looks at the mode and the id, not at the clipboard: 1013 passes in track mode
// even though the menu switches it off while the clipboard is empty. Ids that are no bar commands
// pass in every mode.
TEST(MenuState, BarCommandsDoNothingInScoreMode) {
  const int barCommands[] = {1011, 1012, 1013, 1014, 1016};
  const int others[] = {1010, 1036, 1037, 1041, 1040, 1045, 1003};
  for (const uint8_t mode : {TrackMode, BarMode, ScoreMode}) {
    auto song = NewTestSong();
    song->editMode = mode;
    for (int id : barCommands) EXPECT_EQ(BarCommandWorks(*song, id), mode != ScoreMode) << id;
    for (int id : others) EXPECT_TRUE(BarCommandWorks(*song, id)) << id;
  }
}

TEST(MenuState, WithoutASongOnlyFileCommandsStay) {
  RecordingMenu menu;
  UpdateMenuState(nullptr, 0, Clipboard{}, menu);
  for (const auto& [id, on] : menu.enabled) EXPECT_FALSE(on) << id;
  // The loop above would also pass on an empty map; at() makes sure these items were really
  // reported.
  for (int id : {1009, 1021, 1060, 1013, 1042}) EXPECT_FALSE(menu.enabled.at(id));
  for (const auto& [id, on] : menu.checked) EXPECT_FALSE(on) << id;
}

}  // namespace
}  // namespace quavel
