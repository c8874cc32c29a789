// Drawing the inside of one bar of a system for all staves at once: repeat and double-bar
// signs, the time signature, lyrics, notes and rests with ledger lines, accidentals and marks,
// triplet brackets, beams and stems of binding runs and legato slurs. Changes no data.
#pragma once

#include "drawing/ScoreGeometry.h"
#include "model/Song.h"
#include "surface/DrawingSurface.h"

namespace quavel {

// Draws bar column `column` of a system whose top is `systemTop` (mm), the bar starting at
// `left` (mm) with units `unit` (mm) wide, with `settings` and the staff places and sizes of
// `geometry` (a system's staves as drawn, at the staff scale). Expects font 53 selected and the
// ink colour set; leaves font 53 selected with the music box of the last staff.
void DrawBarColumn(const Song& song, const ScoreSettings& settings, const LayoutValues& geometry,
                   DrawingSurface& surface, int column, float systemTop, float left, float unit,
                   const ScoreTarget& target);

}  // namespace quavel
