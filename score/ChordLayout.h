// How the notes of one staff in one slot stand beside each other: notes of one written value
// form a chord on one stem, notes of different values are voices with opposite stems, the upper
// head of a second moves to the other side of the stem, and accidentals stand in columns so that
// none covers another. Horizontal offsets are in staff heights, so the drawing and the slot
// widths read the same figures.
#pragma once

#include <cstdint>
#include <vector>

#include "score/ScoreLayout.h"

namespace quavel {

// Width of a note head in staff heights: an up stem stands at its right edge.
inline constexpr float HeadWidth = 0.3075f;
// Where the accidental of a note starts, left of the note, and the width of one column of
// accidentals, in staff heights.
inline constexpr float AccidentalOffset = 1.0f / 3.6666f;
inline constexpr float AccidentalColumn = 0.3f;

// A stem direction forced on every note of the slot (a beamed run), or none.
enum class ForcedStem : uint8_t { None, Up, Down };

struct ChordHead {
  int index = 0;             // the piece's index in the slot's list of the staff
  int voice = 0;             // the notes of one value; voice 0 is the highest
  bool stemUp = true;        // the direction of its voice
  bool carriesStem = false;  // drawn with the glyph of its value (stem and flags); else the head
  float headShift = 0.0f;    // right of the slot x (negative: left), in staff heights
  float accidentalShift = 0.0f;  // further left than a lone note's accidental, in staff heights
};

// A stem line that joins the heads of a chord: from the head of `farStep` to that of the
// carrying note, whose own glyph draws the rest of the stem and the flags.
struct ChordStem {
  bool up = true;
  int farStep = 0;
  int carrierStep = 0;
};

struct SlotChord {
  std::vector<ChordHead> heads;  // one per note (rests are left out)
  std::vector<ChordStem> stems;
  float leftReach = 0.0f;   // how far accidentals and heads reach left of the slot x
  float rightReach = 0.0f;  // and heads, dots and flags to the right, in staff heights
};

// The stem direction of a single note or a chord from its extremes: up when their mean lies on
// the middle line or below.
bool StemUpFor(int lowStep, int highStep);

SlotChord ChordOf(const PieceList& pieces, ForcedStem forced = ForcedStem::None);

}  // namespace quavel

namespace quavel {

// How far the notes and rests of one staff in one slot reach left and right of the slot x, in
// staff heights; the same as `ChordOf` gives, without building the chord for a lone piece.
struct SlotReach {
  float left = 0.0f;
  float right = 0.0f;
  bool any = false;  // the staff has a piece here
};
SlotReach ReachOf(const PieceList& pieces);

}  // namespace quavel
