// Pitch steps, tempo and dynamic classes, slots and note splitting.
#include <gtest/gtest.h>

#include "tests/score/LayoutSongs.h"

namespace quavel::test {
namespace {

// Twelve semitones make seven steps, and the count starts at 7. Pitch 54 is four octaves and six
// semitones, which gives 7 + 28 + 3 = 38 with a sharp; pitch 255 is 21 octaves and three
// semitones, 7 + 147 + 1 = 155, also with a sharp.
TEST(PitchToStep, WritesTheSoundingOctave) {
  struct Case {
    int pitch, step, sharp;
  };
  const Case cases[] = {
      {48, 35, 0},  // c 4 sounds as key 60: first ledger line below the treble staff
      {49, 35, 1},  // cis shares the step of c
      {50, 36, 0},
      {52, 37, 0},
      {53, 38, 0},
      {54, 38, 1},
      {55, 39, 0},
      {56, 39, 1},
      {57, 40, 0},
      {58, 40, 1},
      {59, 41, 0},  // h: the middle line of the treble
                    // staff
      {60, 42, 0},
      {61, 42, 1},
      {0, 7, 0},  // the lowest pitch still lies above step 0, which
                  // marks rests
      {127, 81, 0},
      {255, 155, 1},
  };
  for (const Case& c : cases) {
    const PitchStep got = PitchToStep(c.pitch);
    EXPECT_EQ(got.step, c.step) << "pitch " << c.pitch;
    EXPECT_EQ(got.sharp, c.sharp) << "pitch " << c.pitch;
  }
}

// The pairs sit on both sides of each bound: 276 is still class 2 and 277 already class 3. Class 0
// stands for values without a word, here -1 and those from 999 up.
TEST(TempoClass, BoundsOfEveryWord) {
  const std::pair<int, int> cases[] = {
      {0, 1},    {249, 1},  {250, 2},  {276, 2}, {277, 3},  {302, 3},  {303, 4},
      {329, 4},  {330, 5},  {356, 5},  {357, 6}, {383, 6},  {384, 7},  {400, 7},
      {410, 7},  {411, 8},  {437, 8},  {438, 9}, {464, 9},  {465, 10}, {480, 10},
      {499, 10}, {500, 11}, {998, 11}, {999, 0}, {1020, 0}, {-1, 0},
  };
  for (auto [value, expected] : cases) EXPECT_EQ(TempoClass(value), expected) << value;
}

// The class is the volume divided by 41, rounded down, plus 1: 163 gives 3 + 1 = 4 and 164 gives 4
// + 1 = 5. The last class holds only the ten volumes from 246 to 255.
TEST(DynamicClass, FortyOneVolumeStepsPerClass) {
  const std::pair<int, int> cases[] = {{0, 1},   {40, 1},  {41, 2},  {81, 2},  {82, 3},
                                       {122, 3}, {123, 4}, {127, 4}, {163, 4}, {164, 5},
                                       {204, 5}, {205, 6}, {245, 6}, {246, 7}, {255, 7}};
  for (auto [volume, expected] : cases) EXPECT_EQ(DynamicClass(volume), expected) << volume;
}

TEST(FindSlot, KeepsSlotsSortedAndCountsNewOnes) {
  BarColumn column;
  // Eight requests name six different positions; the second 16 and the second 0 must return the
  // slot already there. Position -1 is valid and sorts before 0.
  for (int position : {32, 0, 48, 16, -1, 120, 16, 0}) {
    TimeSlot& slot = FindSlot(column, position);
    EXPECT_EQ(slot.position, position);
  }
  EXPECT_EQ(SlotPositions(column), (std::vector<int>{-1, 0, 16, 32, 48, 120}));
  EXPECT_EQ(column.slotCount, 6);
  // A found slot is the same object, with what it already holds.
  FindSlot(column, 16).triplet[3] = 7;
  EXPECT_EQ(FindSlot(column, 16).triplet[3], 7);
  // The new slot is inserted between 0 and 16 and must start empty, although its neighbour already
  // holds a triplet mark.
  const TimeSlot& fresh = FindSlot(column, 8);
  EXPECT_EQ(fresh.triplet[3], 0);
  EXPECT_EQ(fresh.lyrics[0][0], nullptr);
  EXPECT_TRUE(fresh.staffNotes[0].empty());
}

struct SplitCase {
  int position, duration;
  std::vector<std::pair<int, int>> pieces;  // position, value; every piece but the last tied
};

// The largest standard value that fits is taken off the front until nothing remains: 255 becomes
// 96 + 96 + 48 + 12 + 3, and starting at 4 the pieces begin at 4, 100, 196, 244 and 256. A
// duration of 0 yields no piece and no slot.
TEST(SplitNote, PiecesOfStandardValues) {
  const SplitCase cases[] = {
      {0, 48, {{0, 48}}},  // a dotted half stays one piece
      {0, 80, {{0, 64}, {64, 16}}},
      {8, 40, {{8, 32}, {40, 8}}},
      {0, 7, {{0, 6}, {6, 1}}},
      {0, 96, {{0, 96}}},
      {4, 255, {{4, 96}, {100, 96}, {196, 48}, {244, 12}, {256, 3}}},
      {0, 0, {}},
  };
  const int staffCount = 1;
  for (const SplitCase& c : cases) {
    BarColumn column;
    SplitNote(staffCount, column, 0,
              Note{static_cast<int8_t>(c.position), static_cast<uint8_t>(c.duration), 48,
                   NoteStaccato, 0});
    const std::vector<Piece> got = PiecesOf(column, 0);
    ASSERT_EQ(got.size(), c.pieces.size()) << "duration " << c.duration;
    for (size_t i = 0; i < got.size(); ++i) {
      const bool tied = i + 1 < got.size();
      EXPECT_EQ(got[i].position, c.pieces[i].first) << "duration " << c.duration;
      EXPECT_EQ(got[i].duration, c.pieces[i].second) << "duration " << c.duration;
      EXPECT_EQ(got[i].step, 35);
      // Every piece keeps the attributes of the whole note; the tie is added as NoteLegato to all
      // but the last.
      EXPECT_EQ(got[i].attributes, NoteStaccato | (tied ? NoteLegato : 0));
    }
    EXPECT_EQ(column.slotCount, static_cast<int>(c.pieces.size()));
  }
}

TEST(SplitNote, MarksRunStartsAndClearsRestSteps) {
  const int staffCount = 2;
  BarColumn column;
  // Duration 80 is split into 64 and 16, so this note leaves its marks in two slots, at 0 and at
  // 64. The beam mark appears in both, the tie mark only in the first.
  SplitNote(staffCount, column, 1, Note{0, 80, 49, NoteBeam, 0});
  SplitNote(staffCount, column, 1, Note{16, 8, 50, NoteTriplet, 0});
  SplitNote(staffCount, column, 0, Note{0, 16, 60, NoteRest, 0});
  const TimeSlot& first = SlotAt(column, 0);
  EXPECT_EQ(first.legato[1][LegatoCount], 0xff);  // tied to its second piece
  EXPECT_EQ(first.binding[1][BindingCount], 0xff);
  // Slot 0 is shared by both staves, and the rest on staff 0 must not pick up the tie of staff 1.
  EXPECT_EQ(first.legato[0][LegatoCount], 0);
  const TimeSlot& second = SlotAt(column, 64);
  EXPECT_EQ(second.legato[1][LegatoCount], 0);  // the last piece is not tied on
  EXPECT_EQ(second.binding[1][BindingCount], 0xff);
  EXPECT_EQ(SlotAt(column, 16).triplet[1], 0xff);
  // Sharps keep their accidental; a rest has neither step nor accidental.
  EXPECT_EQ(PiecesOf(column, 1).front(), (Piece{0, 64, 35, 1, NoteBeam | NoteLegato}));
  // The rest was given pitch 60, which would be step 42; its step is cleared to 0 because that
  // value marks rests.
  EXPECT_EQ(PiecesOf(column, 0), (std::vector<Piece>{{0, 16, 0, 0, NoteRest}}));
}

// A later note goes to the head of the slot's list, so pitch 52 with step 37 comes before pitch 48
// with step 35. Code that reads the list must not take it as sorted by pitch.
TEST(SplitNote, ChordPiecesNewestFirst) {
  const int staffCount = 1;
  BarColumn column;
  SplitNote(staffCount, column, 0, Note{0, 16, 48, 0, 0});
  SplitNote(staffCount, column, 0, Note{0, 16, 52, 0, 0});
  const auto& list = SlotAt(column, 0).staffNotes[0];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].step, 37);
  EXPECT_EQ(list[1].step, 35);
}

// With two staves the valid indexes are 0 and 1, so 2 is the first one outside. The staff has to
// be checked before a slot is looked up, or an empty slot would stay behind and be counted.
TEST(SplitNote, StaffOutsideTheShownStavesIsSkipped) {
  const int staffCount = 2;
  BarColumn column;
  SplitNote(staffCount, column, 2, Note{0, 16, 48, 0, 0});
  SplitNote(staffCount, column, StaffNotShown, Note{0, 16, 48, 0, 0});
  EXPECT_TRUE(column.slots.empty());
  EXPECT_EQ(column.slotCount, 0);
}

}  // namespace
}  // namespace quavel::test
