/*
 * Runs the editing operations on a song in memory and checks the song, its undo records and its
 * modified mark afterwards. Each operation works at the song's cursor, so a test first builds
 * bars, then sets the cursor, the edit mode and at times an anchor bar. RecordingUi stands in for
 * the user: it hands out prepared answers and keeps the questions, messages, beeps and redraws for
 * the checks. Positions and lengths count 64 units to a whole note.
 */
#include <gtest/gtest.h>

#include "model/EditOps.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/SongBuilder.h"

namespace quavel {
namespace {

using test::AddBar;
using test::NewTestSong;
using test::RecordingUi;

// Every test starts with a fresh song and an empty recorder. Tests that loop over cases make new
// ones where leftovers of one case would disturb the next.
struct EditOps : ::testing::Test {
  std::unique_ptr<Song> song = NewTestSong();
  RecordingUi ui;

  // Bar mode with the cursor on bar 0 of track 0 at (position, pitch).
  void CursorAt(int position, int pitch) {
    song->editMode = BarMode;
    song->cursorPos = position;
    song->cursorPitch = pitch;
  }
};

TEST_F(EditOps, InsertBarsIntoAnEmptyTrackUsesTempo115) {
  ASSERT_TRUE(InsertBars(*song, ui, 2, 3, 4));
  const Track& t = song->tracks[0];
  ASSERT_EQ(t.barCount(), 2);
  for (const auto& bar : t.bars) {
    // 3/4 is 3 * 64 / 4 = 48 units.
    EXPECT_EQ(bar->length, 48);
    EXPECT_EQ(bar->tempo, 115);
    EXPECT_EQ(bar->volume, 127);
  }
  EXPECT_EQ(song->undoTop()->kind, UndoBarInserted);
  // Both bars share one record, so a single undo can take them back together.
  EXPECT_EQ(song->undoTop()->count, 2);
  EXPECT_EQ(song->modified, 1);
}

TEST_F(EditOps, InsertBarsTakesTempoFromTheTrackAbove) {
  for (int tempo : {90, 100, 110, 120, 130}) AddBar(*song, 1, {}, {.tempo = tempo});
  for (int i = 0; i < 4; ++i) AddBar(*song, 2, {}, {.tempo = 60 + i});
  song->cursorTrack = 2;
  song->cursorBar = 3;
  ASSERT_TRUE(InsertBars(*song, ui, 1, 6, 8));
  const Track& t = song->tracks[2];
  // The new bar lands at index 3 and takes the tempo of bar 3 in track 1, which is 110; the old
  // bar 3 moves right.
  EXPECT_EQ(test::Tempos(t), (std::vector<int>{60, 61, 62, 110, 63}));
  EXPECT_EQ(t.bars[3]->numerator, 6);
  EXPECT_EQ(t.bars[3]->length, 48);
  EXPECT_TRUE(t.bars[3]->notes.empty());
}

TEST_F(EditOps, InsertBarsBeyondTheTemplateFallsBackToNewBars) {
  AddBar(*song, 0, {}, {.tempo = 90});
  song->cursorTrack = 1;
  ASSERT_TRUE(InsertBars(*song, ui, 3, 4, 4));
  // The track above has one bar to copy from, so the second and third new bars get the default
  // tempo.
  EXPECT_EQ(test::Tempos(song->tracks[1]), (std::vector<int>{90, 115, 115}));
}

TEST_F(EditOps, InsertBarsRefusesBadValues) {
  struct Case {
    int count, num, den;
  };
  // 256/64, 5/2 and 2/1 come to 256, 160 and 128 units, all above the limit of 127. The other
  // cases fail by a zero count, a zero numerator, or a denominator of 0 or 3.
  for (const Case& c : {Case{0, 4, 4}, Case{1, 4, 3}, Case{1, 4, 0}, Case{1, 0, 4},
                        Case{1, 256, 64}, Case{1, 5, 2}, Case{1, 2, 1}}) {
    // A recorder for each case, so that exactly one message is expected every time.
    RecordingUi local;
    EXPECT_FALSE(InsertBars(*song, local, c.count, c.num, c.den)) << c.num << "/" << c.den;
    EXPECT_EQ(local.messages, std::vector<std::string>{MsgBadBarValues});
  }
  EXPECT_EQ(song->tracks[0].barCount(), 0);
  EXPECT_EQ(song->undoTop(), nullptr);
  EXPECT_TRUE(InsertBars(*song, ui, 1, 127, 64));  // the longest bar notes can fill
}

TEST_F(EditOps, AdoptBarStructureCopiesTheNearestFilledTrack) {
  // Track 2 stays empty and has to be passed over on the way from track 3 to track 1. The five
  // bars with notes in track 3 must give way to eight empty ones.
  for (int i = 0; i < 8; ++i) AddBar(*song, 1, {}, {.tempo = 70 + i, .flags = BarRepeatEnd});
  for (int i = 0; i < 5; ++i) AddBar(*song, 3, {{0, 8, 60}}, {.tempo = 50});
  song->cursorTrack = 3;
  AdoptBarStructure(*song, ui);
  const Track& t = song->tracks[3];
  ASSERT_EQ(t.barCount(), 8);
  EXPECT_EQ(test::Tempos(t), test::Tempos(song->tracks[1]));
  for (const auto& bar : t.bars) {
    EXPECT_TRUE(bar->notes.empty());
    EXPECT_EQ(bar->flags, BarRepeatEnd);
  }
}

TEST_F(EditOps, AdoptBarStructureDropsUndoRecordsOfTheFreedBars) {
  AddBar(*song, 0);
  AddBar(*song, 1);
  song->cursorTrack = 1;
  CursorAt(0, 60);
  InsertNote(*song, ui);  // an undo record pointing into a bar of track 1
  AdoptBarStructure(*song, ui);
  // Undoing that record would reach into a bar that no longer exists.
  EXPECT_EQ(song->undoTop(), nullptr);
}

TEST_F(EditOps, DeleteCursorBarIsUndoable) {
  for (int i = 0; i < 3; ++i) AddBar(*song, 0, {}, {.tempo = 80 + i});
  song->cursorBar = 1;
  DeleteCursorBar(*song, ui);
  EXPECT_EQ(test::Tempos(song->tracks[0]), (std::vector<int>{80, 82}));
  EXPECT_EQ(song->undoTop()->kind, UndoBarDeleted);
  song->cursorBar = 7;  // right of the last bar: nothing happens
  DeleteCursorBar(*song, ui);
  EXPECT_EQ(song->tracks[0].barCount(), 2);
}

TEST_F(EditOps, TransposeRaisesTheSelectedBarsByAnOctave) {
  AddBar(*song, 0, {{0, 8, 48}});
  AddBar(*song, 0, {{8, 8, 50}, {0, 8, 62}});
  AddBar(*song, 0, {{0, 8, 48}});
  // Cursor and anchor both belong to the selection, so bars 0 and 1 move and bar 2 keeps its
  // pitch.
  song->cursorBar = 1;
  song->anchorBar = 0;
  EXPECT_TRUE(TransposeBars(*song, ui, 12));
  EXPECT_EQ(song->tracks[0].bars[0]->notes[0].pitch, 60);
  // The note listed last in AddBar is at index 0 here: 62 + 12 = 74, and 50 + 12 = 62 follows.
  EXPECT_EQ(song->tracks[0].bars[1]->notes[0].pitch, 74);
  EXPECT_EQ(song->tracks[0].bars[1]->notes[1].pitch, 62);
  EXPECT_EQ(song->tracks[0].bars[2]->notes[0].pitch, 48);
  // Transposing leaves no undo record.
  EXPECT_EQ(song->undoTop(), nullptr);
  EXPECT_EQ(song->modified, 1);
}

// A shift that would push a note of the selected bars past pitch 0 or 127 is refused whole:
// squeezing notes onto the ends of the range would lose their melody for good.
TEST_F(EditOps, TransposeRefusesShiftsPastThePitchRange) {
  struct Case {
    const char* name;
    int shift;
    bool done;
    std::vector<int> pitches;  // bar 0, then bar 1's two notes, then bar 2 (not selected)
  };
  // The selected pitches are 48, 120 and 3, so the limits are 0 - 3 = -3 and 127 - 120 = 7. The
  // last 48 lies outside the selection and must never change.
  const std::vector<int> before = {48, 120, 3, 48};
  const Case cases[] = {
      {"up to the top", 7, true, {55, 127, 10, 48}},
      {"one past the top", 8, false, before},
      {"down to the bottom", -3, true, {45, 117, 0, 48}},
      {"one past the bottom", -4, false, before},
      {"an octave", 12, false, before},
      {"a number far out of range", 99999, false, before},
      {"far below", -99999, false, before},
      {"nothing", 0, true, before},
  };
  for (const Case& c : cases) {
    // A case that succeeds changes the pitches, so the next one needs a new song.
    song = NewTestSong();
    AddBar(*song, 0, {{0, 8, 48}});
    AddBar(*song, 0, {{8, 8, 3}, {0, 8, 120}});
    AddBar(*song, 0, {{0, 8, 48}});
    // The anchor lies right of the cursor here, the other way round than in the test above.
    song->cursorBar = 0;
    song->anchorBar = 1;
    const TransposeLimits limits = TransposeRange(*song);
    EXPECT_EQ(limits.lowest, -3);
    EXPECT_EQ(limits.highest, 7);
    EXPECT_EQ(TransposeBars(*song, ui, c.shift), c.done) << c.name;
    const Track& t = song->tracks[0];
    const std::vector<int> pitches = {t.bars[0]->notes[0].pitch, t.bars[1]->notes[0].pitch,
                                      t.bars[1]->notes[1].pitch, t.bars[2]->notes[0].pitch};
    EXPECT_EQ(pitches, c.pitches) << c.name;
    // A shift of 0 counts as done and marks the song modified, although no pitch changes.
    EXPECT_EQ(song->modified, c.done ? 1 : 0) << c.name;
  }
  // Selected bars without notes can be moved by any shift within the range's width.
  song->cursorBar = 5;
  // The song ends at bar 2, so this selection holds no note that could narrow the limits.
  song->anchorBar = 7;
  EXPECT_EQ(TransposeRange(*song).lowest, -127);
  EXPECT_EQ(TransposeRange(*song).highest, 127);
}

TEST_F(EditOps, ToggleBarFlagActsOnTheWholeColumnInTrackModeOnly) {
  for (int i = 0; i < 5; ++i) AddBar(*song, 0);
  for (int i = 0; i < 3; ++i) AddBar(*song, 1);
  song->cursorBar = 4;
  ToggleBarFlag(*song, ui, BarRepeatStart);
  EXPECT_EQ(song->tracks[0].bars[4]->flags, BarRepeatStart);
  // Track 1 has no bar 4; its shorter row must neither fail nor get the flag on another bar.
  for (const auto& bar : song->tracks[1].bars) EXPECT_EQ(bar->flags, 0);
  ToggleBarFlag(*song, ui, BarRepeatStart);
  EXPECT_EQ(song->tracks[0].bars[4]->flags, 0);
  song->editMode = BarMode;
  ToggleBarFlag(*song, ui, BarDoubleLine);
  EXPECT_EQ(song->tracks[0].bars[4]->flags, 0);
  // The single beep comes from the refused call in bar mode; the two calls in track mode are
  // silent.
  EXPECT_EQ(ui.beeps, (std::vector<std::pair<int, int>>{{440, 100}}));
}

TEST_F(EditOps, InsertNoteSoundsItAndAsksToFitIt) {
  AddBar(*song, 0);
  CursorAt(56, 57);
  // 56 + 16 = 72 runs 8 units past the bar's 64, which triggers the question.
  song->noteLength = 16;
  ui.answers = {true};
  InsertNote(*song, ui);
  const Bar& bar = *song->tracks[0].bars[0];
  ASSERT_EQ(bar.notes.size(), 1u);
  EXPECT_EQ(bar.notes[0].duration, 8);  // Yes: cut to the end of the bar
  const std::vector<std::pair<std::string, std::string>> asked = {
      {FitNotesTitle, FitNotesQuestion}};
  EXPECT_EQ(ui.questions, asked);
  // Pitch 57 is an octave below 69, the 440 Hz tone, so it sounds at 220 Hz.
  EXPECT_EQ(ui.beeps, (std::vector<std::pair<int, int>>{{220, 100}}));
  InsertNote(*song, ui);  // a note is already there: no second one
  EXPECT_EQ(bar.notes.size(), 1u);
}

TEST_F(EditOps, NoNoteBeyondTheLastPositionASignedByteHolds) {
  Bar& bar = AddBar(*song, 0);
  bar.length = 160;  // a 5/2 bar from a file
  // As a signed byte 136 would wrap to -120, in front of the bar. The second call makes sure that
  // repeating the insertion adds nothing either.
  CursorAt(136, 60);
  InsertNote(*song, ui);
  InsertNote(*song, ui);
  EXPECT_TRUE(bar.notes.empty());
  CursorAt(127, 60);
  InsertNote(*song, ui);
  ASSERT_EQ(bar.notes.size(), 1u);
  EXPECT_EQ(bar.notes[0].position, 127);
}

TEST_F(EditOps, FitNotesKeepsTheNoteOnNo) {
  // The note ends at 72 in a bar of 64, so the question is due, but No must leave its length
  // alone.
  AddBar(*song, 0, {{56, 16, 60}});
  CursorAt(0, 60);
  ui.answers = {false};
  FitNotes(*song, ui);
  EXPECT_EQ(song->tracks[0].bars[0]->notes[0].duration, 16);
  EXPECT_EQ(ui.questions.size(), 1u);
}

TEST_F(EditOps, FitNotesLeavesNotesThatStartOutsideTheBar) {
  AddBar(*song, 0, {{-4, 8, 61}, {100, 8, 60}});
  CursorAt(0, 60);
  // Two answers of Yes are ready, so a question asked by mistake would also shorten a note and
  // show up in the duration.
  ui.answers = {true, true};
  FitNotes(*song, ui);
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_EQ(song->tracks[0].bars[0]->notes[0].duration, 8);
}

TEST_F(EditOps, OperationsOnAMissingBarOrNoteDoNothing) {
  CursorAt(0, 60);
  InsertNote(*song, ui);
  DeleteNote(*song, ui);
  MoveNote(*song, ui, 8, 1);
  ChangeNoteLength(*song, ui, 8);
  ToggleNoteAttribute(*song, ui, NoteTrill, false);
  ClearLyricsAtCursor(*song, ui);
  EXPECT_EQ(song->undoTop(), nullptr);
  EXPECT_EQ(song->modified, 0);
  EXPECT_EQ(song->noteLength, 16);  // only the length for new notes changed
}

TEST_F(EditOps, ChangeNoteLengthSnapsToTheGrid) {
  struct Case {
    int duration, delta, grid, expected;
  };
  // The sum snaps down to the grid: 12 + 8 = 20 becomes 16. Results outside the range leave the
  // length as it was: 8 - 8 gives 0, 4 - 1 = 3 would snap to 0, and 248 + 8 = 256 is too long.
  for (const Case& c : {Case{8, 8, 8, 16}, Case{8, -8, 8, 8}, Case{12, 8, 8, 16}, Case{4, -1, 4, 4},
                        Case{248, 8, 8, 248}, Case{1, 1, 1, 2}}) {
    auto s = NewTestSong();
    AddBar(*s, 0, {{0, c.duration, 60}});
    s->editMode = BarMode;
    s->cursorPitch = 60;
    s->grid = c.grid;
    RecordingUi local;
    ChangeNoteLength(*s, local, c.delta);
    EXPECT_EQ(s->tracks[0].bars[0]->notes[0].duration, c.expected)
        << c.duration << " + " << c.delta << " grid " << c.grid;
  }
}

TEST_F(EditOps, MoveNoteStaysInsideTheBarAndThePitchRange) {
  AddBar(*song, 0, {{8, 16, 126}});
  CursorAt(8, 126);
  // Position 8 - 12 = -4 is held at 0, and pitch 126 + 5 = 131 at 127.
  MoveNote(*song, ui, -12, 5);
  Note n = song->tracks[0].bars[0]->notes[0];
  EXPECT_EQ(n.position, 0);
  EXPECT_EQ(n.pitch, 127);
  CursorAt(0, 127);
  MoveNote(*song, ui, 60, -1);
  n = song->tracks[0].bars[0]->notes[0];
  // The whole note has to fit, so the last start is 64 - 16 = 48.
  EXPECT_EQ(n.position, 48);
  EXPECT_EQ(n.pitch, 126);
  // Still 1 after two moves: the mark is a flag and does not count changes.
  EXPECT_EQ(song->modified, 1);
}

TEST_F(EditOps, LegatoAndBeamNeedALaterNote) {
  AddBar(*song, 0, {{8, 8, 62}, {0, 8, 60}});
  CursorAt(8, 62);
  // Nothing follows the note at position 8, so the attribute is refused with a beep.
  ToggleNoteAttribute(*song, ui, NoteLegato, true);
  EXPECT_EQ(song->tracks[0].bars[0]->notes[1].attributes, 0);
  EXPECT_EQ(ui.beeps, (std::vector<std::pair<int, int>>{{440, 200}}));
  CursorAt(0, 60);
  ToggleNoteAttribute(*song, ui, NoteBeam, true);
  EXPECT_EQ(song->tracks[0].bars[0]->notes[0].attributes, NoteBeam);
  ToggleNoteAttribute(*song, ui, NoteBeam, true);
  ToggleNoteAttribute(*song, ui, NoteRest, false);
  // The second beam toggle took the beam off again, which leaves the rest alone in the attributes.
  EXPECT_EQ(song->tracks[0].bars[0]->notes[0].attributes, NoteRest);
}

TEST_F(EditOps, SetGridSnapsTheCursorDown) {
  CursorAt(13, 60);
  SetGrid(*song, ui, 4);
  // 13 rounds down to 12, the nearest multiple of 4 below it.
  EXPECT_EQ(song->cursorPos, 12);
  EXPECT_EQ(song->grid, 4);
  EXPECT_EQ(ui.cellRedraws, 2);
  SetGrid(*song, ui, 2);
  EXPECT_EQ(ui.cellRedraws, 2);  // 12 is on the new grid already
}

TEST_F(EditOps, ClearLyricsEmptiesTheVersesAtTheCursorOnly) {
  Bar& bar = AddBar(*song, 0);
  // Two entries with the first and the eighth verse filled show that all verses are cleared, but
  // at one position only.
  for (int pos : {0, 8}) {
    LyricEntry e = NewLyricEntry();
    e.position = static_cast<int16_t>(pos);
    e.verses[0] = Cp850String::FromUtf8("la");
    e.verses[7] = Cp850String::FromUtf8("lu");
    LinkAtHead(bar.lyrics, e);
  }
  CursorAt(8, 60);
  ClearLyricsAtCursor(*song, ui);
  ASSERT_EQ(bar.lyrics.size(), 2u);
  // Index 1 is the entry at position 8, under the cursor.
  EXPECT_EQ(bar.lyrics[1].verses[0].ToUtf8(), "");
  EXPECT_EQ(bar.lyrics[1].verses[7].ToUtf8(), "");
  EXPECT_EQ(bar.lyrics[0].verses[0].ToUtf8(), "la");
  EXPECT_EQ(song->modified, 1);  // a lost verse must not go unnoticed at closing
}

}  // namespace
}  // namespace quavel
