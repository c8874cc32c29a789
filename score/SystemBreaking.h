// Internal to the layout library: the system and page breaking for a caller that already holds
// the song lock (the full layout run). `BreakSystems` wraps it for callers from outside.
#pragma once

#include "score/ScoreLayout.h"

namespace quavel {

// Title band at the top of page 1 when the title or subtitle is shown, in mm.
inline constexpr float TitleBandHeight = 30.0f;
// Distance between systems on the last page, and the least one elsewhere, in mm.
inline constexpr float SystemDistance = 16.0f;
// Width of one character of a track name in the label column, in mm.
inline constexpr float LabelCharWidth = 2.2f;
// The `units` byte of a system holds at most this many units.
inline constexpr int MaxSystemUnits = 255;

void BreakSystemsLocked(Song& song, EventSem* layoutDone);

}  // namespace quavel
