// Internal to the layout library: the system and page breaking of a layout result for the
// song's settings (the full layout run ends with it). `BreakSystems` wraps it for callers from
// outside.
#pragma once

#include "layout/ScoreLayout.h"

namespace quavel {

// Title band at the top of page 1 when the title or subtitle is shown, in mm.
inline constexpr float TitleBandHeight = 30.0f;
// Distance between systems on the last page, and the least one elsewhere, in mm.
inline constexpr float SystemDistance = 16.0f;
// Width of one character of a track name in the label column, in mm.
inline constexpr float LabelCharWidth = 2.2f;
// The `units` byte of a system holds at most this many units.
inline constexpr int MaxSystemUnits = 255;

// Clear room between the ink of neighbouring staves and systems, in mm.
inline constexpr float InkClearance = 0.6f;

// Breaks the bar columns of `layout` anew and fills its stored values (staff places, label
// column, page count, note area). The song only is read.
void BreakLayout(const Song& song, ScoreLayout& layout);

// Gives every system of the layout its page, its top, its gap to the next system and the
// places of its staves: the written staff distances, widened where the ink of neighbouring
// staves would meet; when the tallest system does not fit the page, the distances shrink to a
// minimum and then the whole score is drawn smaller. Full pages end on the bottom margin.
void PlaceSystems(const Song& song, ScoreLayout& layout, bool titleBand, bool labels);

}  // namespace quavel
