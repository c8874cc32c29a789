// The clef an import with its choices gives a track: from the range of its notes, with the
// treble clef with 8 below only for tenor-range parts.
#include <gtest/gtest.h>

#include <vector>

#include "midi/ImportedLook.h"

namespace quavel {
namespace {

// One note of each MIDI key given (60 is middle c; a note's pitch is its key less 12).
PitchCounts CountsOf(const std::vector<int>& keys) {
  PitchCounts counts{};
  for (int key : keys) ++counts[static_cast<size_t>(key - 12)];
  return counts;
}

TEST(ClefForRange, TrebleBassOrTrebleEightByRange) {
  struct Case {
    const char* what;
    std::vector<int> keys;  // MIDI keys
    uint8_t clef;
  };
  const Case cases[] = {
      {"piano right hand", {60, 64, 67, 72, 76, 79, 84, 72, 67, 64, 62, 60}, ClefTreble},
      {"synth lead dipping below middle c",
       {55, 57, 60, 62, 64, 67, 69, 72, 74, 76, 67, 64, 60},
       ClefTreble},
      {"right hand around middle c", {57, 59, 60, 62, 64, 65, 67, 64, 62, 60, 67, 72}, ClefTreble},
      {"alto melody a fifth round middle c",
       {55, 57, 59, 60, 62, 64, 65, 67, 64, 62, 60},
       ClefTreble},
      {"high flute", {79, 84, 88, 91, 96, 86, 83}, ClefTreble},
      {"tenor voice",
       {48, 50, 52, 53, 55, 57, 59, 60, 62, 64, 65, 67, 60, 57, 55},
       ClefTrebleOctaveDown},
      {"guitar",
       {40, 45, 50, 55, 59, 64, 52, 55, 57, 60, 62, 64, 67, 69, 72, 76, 47, 52},
       ClefTrebleOctaveDown},
      {"low melody from e to e", {52, 55, 57, 59, 60, 62, 64, 60, 57, 55}, ClefTrebleOctaveDown},
      {"bass line", {28, 31, 33, 36, 38, 40, 43, 45, 48, 50}, ClefBass},
      {"piano left hand up to middle c", {36, 40, 43, 48, 52, 55, 60, 43, 48}, ClefBass},
      {"cello reaching above middle c",
       {36, 40, 43, 48, 52, 55, 57, 60, 62, 64, 67, 48, 50, 52},
       ClefBass},
      {"baritone voice", {45, 47, 48, 50, 52, 53, 55, 57, 59, 60, 62, 55, 52, 50}, ClefBass},
      {"bass with a few high notes", {40, 43, 45, 48, 52, 57, 62}, ClefBass},
      {"most below, one very high", {38, 43, 47, 50, 84}, ClefBass},
  };
  for (const Case& c : cases) EXPECT_EQ(ClefForRange(CountsOf(c.keys)), c.clef) << c.what;
}

TEST(ClefForRange, CountsWeighAndEmptyTracks) {
  EXPECT_EQ(ClefForRange({}), ClefTreble);
  // Ten low c's outweigh five notes round the treble staff.
  PitchCounts counts = CountsOf({72, 74, 76, 77, 79});
  counts[24] = 10;
  EXPECT_EQ(ClefForRange(counts), ClefBass);
  // Counts as large as a track holds add up without overflow.
  PitchCounts many = CountsOf({64, 67, 72});
  for (uint32_t& count : many) count = count ? 4'000'000'000u : 0;
  EXPECT_EQ(ClefForRange(many), ClefTreble);
  // Keys at both ends of the table.
  PitchCounts edges{};
  edges[0] = 1;
  edges[255] = 1;
  const uint8_t clef = ClefForRange(edges);
  EXPECT_TRUE(clef == ClefTreble || clef == ClefBass);
}

}  // namespace
}  // namespace quavel
