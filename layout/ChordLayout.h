// How the notes of one staff in one slot stand beside each other: notes of one written value
// form a chord on one stem, notes of different values are voices with opposite stems, the upper
// head of a second moves to the other side of the stem, and accidentals stand in columns so that
// none covers another. Horizontal offsets are in staff heights, so the drawing and the slot
// widths read the same figures.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/ScoreLayout.h"

namespace quavel {

// Width of a note head in staff heights: an up stem stands at its right edge.
inline constexpr float HeadWidth = 0.3075f;
// Where the accidental of a note starts, left of the note, and the width of one column of
// accidentals, in staff heights.
inline constexpr float AccidentalOffset = 1.0f / 3.6666f;
inline constexpr float AccidentalColumn = 0.3f;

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
