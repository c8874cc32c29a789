#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "midi/ImportedBeams.h"
#include "model/BarStorage.h"

namespace quavel {
namespace {

struct NoteSpec {
  int position, duration;
  uint16_t attributes = 0;
  uint8_t pitch = 60;
};

// "position" per note in position order (then pitch), with "b" when it carries the beam.
std::string Beams(const Bar& bar) {
  std::vector<Note> notes(bar.notes.begin(), bar.notes.end());
  std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
    return a.position != b.position ? a.position < b.position : a.pitch < b.pitch;
  });
  std::ostringstream out;
  for (const Note& n : notes) {
    if (out.tellp() > 0) out << ' ';
    out << int{n.position} << ((n.attributes & NoteBeam) ? "b" : "");
  }
  return out.str();
}

struct BeamCase {
  const char* name;
  int numerator, denominator;
  std::vector<NoteSpec> notes;
  const char* expected;
};

class BeamsByMetre : public testing::TestWithParam<BeamCase> {};

TEST_P(BeamsByMetre, JoinsTheShortNotesOfEachBeat) {
  const BeamCase& c = GetParam();
  std::vector<std::unique_ptr<Bar>> bars;
  AppendNewBars(bars, 2);
  for (auto& bar : bars) {
    bar->numerator = static_cast<uint8_t>(c.numerator);
    bar->denominator = static_cast<uint8_t>(c.denominator);
    bar->length = static_cast<uint8_t>(c.numerator * 64 / c.denominator);
  }
  // The notes go in backwards, as a bar's list holds them; the second bar has the same notes.
  for (auto& bar : bars) {
    for (auto it = c.notes.rbegin(); it != c.notes.rend(); ++it) {
      bar->notes.push_back({static_cast<int8_t>(it->position), static_cast<uint8_t>(it->duration),
                            it->pitch, it->attributes, 0});
    }
  }
  SetBeamsByMetre(bars);
  EXPECT_EQ(Beams(*bars[0]), c.expected);
  EXPECT_EQ(Beams(*bars[1]), c.expected);
}

std::vector<NoteSpec> Eighths(int count) {
  std::vector<NoteSpec> notes;
  for (int i = 0; i < count; ++i) notes.push_back({8 * i, 8});
  return notes;
}

INSTANTIATE_TEST_SUITE_P(
    Metres, BeamsByMetre,
    testing::Values(
        BeamCase{"TwoFour", 2, 4, Eighths(4), "0b 8 16b 24"},
        BeamCase{"ThreeFour", 3, 4, Eighths(6), "0b 8 16b 24 32b 40"},
        BeamCase{"FourFour", 4, 4, Eighths(8), "0b 8 16b 24 32b 40 48b 56"},
        BeamCase{"FiveFour", 5, 4, Eighths(10), "0b 8 16b 24 32b 40 48b 56 64b 72"},
        BeamCase{"SixEight", 6, 8, Eighths(6), "0b 8b 16 24b 32b 40"},
        BeamCase{"NineEight", 9, 8, Eighths(9), "0b 8b 16 24b 32b 40 48b 56b 64"},
        BeamCase{"TwelveEight", 12, 8, Eighths(12), "0b 8b 16 24b 32b 40 48b 56b 64 72b 80b 88"},
        // 16ths and mixed values within a beat; a quarter takes none.
        BeamCase{"FourFourSixteenths",
                 4,
                 4,
                 {{0, 4}, {4, 4}, {8, 4}, {12, 4}, {16, 16}, {32, 6}, {38, 2}, {40, 8}, {48, 16}},
                 "0b 4b 8b 12 16 32b 38b 40 48"},
        BeamCase{"SixEightDottedRhythm",
                 6,
                 8,
                 {{0, 12}, {12, 4}, {16, 8}, {24, 16}, {40, 8}},
                 "0b 12b 16 24 40"},
        // Dotted eighth and 16th, twice; a quarter takes none.
        BeamCase{"DottedEighths", 2, 4, {{0, 12}, {12, 4}, {16, 12}, {28, 4}}, "0b 12 16b 28"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Breaks, BeamsByMetre,
    testing::Values(
        // A 16th, a 16th's rest, two 16ths: the rest splits the beat.
        BeamCase{"Gap", 2, 4, {{0, 4}, {8, 4}, {12, 4}, {16, 8}, {24, 8}}, "0 8b 12 16b 24"},
        // A written rest between two eighths.
        BeamCase{"WrittenRest", 2, 4, {{0, 8}, {8, 8, NoteRest}, {16, 8}, {24, 8}}, "0 8 16b 24"},
        // Syncopation: the eighth that starts before the beat ends its group.
        BeamCase{
            "AcrossTheBeat", 2, 4, {{0, 4}, {4, 8}, {12, 8}, {20, 4}, {24, 8}}, "0b 4b 12 20b 24"},
        // A single short note in a beat, the rest of the beat held by a longer one.
        BeamCase{"SingleShortNote", 4, 4, {{0, 8}, {8, 24}, {32, 8}, {40, 24}}, "0 8 32 40"},
        // A chord beams as one: both its notes carry the beam.
        BeamCase{"Chord", 2, 4, {{0, 8, 0, 60}, {0, 8, 0, 64}, {8, 8}, {16, 16}}, "0b 0b 8 16"},
        // A beam the bar already had is not kept where the metre gives none.
        BeamCase{"OldBeamCleared", 2, 4, {{0, 8, NoteBeam}, {8, 24, NoteBeam}}, "0 8"},
        // Triplets by their written value: 16th and eighth triplets beam per beat, quarter
        // triplets do not.
        BeamCase{"Triplets",
                 4,
                 4,
                 {{0, 4, NoteTriplet},
                  {2, 4, NoteTriplet},
                  {5, 4, NoteTriplet},
                  {8, 4, NoteTriplet},
                  {10, 4, NoteTriplet},
                  {13, 4, NoteTriplet},
                  {16, 8, NoteTriplet},
                  {21, 8, NoteTriplet},
                  {26, 8, NoteTriplet},
                  {32, 16, NoteTriplet},
                  {43, 8, NoteTriplet},
                  {48, 16}},
                 "0b 2b 5b 8b 10b 13 16b 21b 26 32 43 48"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavel
