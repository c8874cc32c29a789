// The chords the layout works out once per slot and staff, for the drawing to read.
#include <gtest/gtest.h>

#include "layout/SlotChords.h"
#include "tests/score/LayoutSongs.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

constexpr int C = 48, E = 52, G = 55, B = 59;

TEST(SlotChords, EveryStaffWithNotesGetsItsChordAndTheRunsStem) {
  auto song = NewTestSong();
  // Three eighths beamed downwards, then a third of quarters, then the rest of the bar.
  AddBar(*song, 0,
         {{32, 16, E},
          {32, 16, C},
          {16, 8, B + 12},
          {8, 8, G + 12, NoteBeam},
          {0, 8, C + 24, NoteBeam}});
  AddBar(*song, 1, {{0, 16, G}});
  ASSERT_TRUE(BuildScoreLayout(*song));
  const BarColumn& column = ColumnOf(*song, 0);

  StaffChord lone;  // where the chord of a lone note is made
  for (int position : {0, 8, 16}) {
    const StaffChord* chord = ChordAt(SlotAt(column, position), 0, lone);
    ASSERT_NE(chord, nullptr) << position;
    EXPECT_EQ(chord->run, RunStem::Down) << position;
    ASSERT_EQ(chord->chord.heads.size(), 1u) << position;
    EXPECT_FALSE(chord->chord.heads[0].stemUp) << position;
  }
  const StaffChord* third = ChordAt(SlotAt(column, 32), 0, lone);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->run, RunStem::None);
  EXPECT_EQ(third->chord.heads.size(), 2u);
  EXPECT_EQ(third->chord.stems.size(), 1u);

  // The second staff has its note at the start only; rests and empty slots have no chord.
  const StaffChord* single = ChordAt(SlotAt(column, 0), 1, lone);
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->run, RunStem::None);
  ASSERT_EQ(single->chord.heads.size(), 1u);
  EXPECT_TRUE(single->chord.heads[0].stemUp);
  EXPECT_EQ(ChordAt(SlotAt(column, 8), 1, lone), nullptr);
  EXPECT_EQ(ChordAt(SlotAt(column, 48), 0, lone), nullptr);
  EXPECT_EQ(ChordAt(SlotAt(column, 0), 2, lone), nullptr);
}

}  // namespace
}  // namespace quavel::test
