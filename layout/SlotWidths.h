// Internal to the layout library: what width the slots of a bar need, so that heads,
// accidentals, dots, flags, the time signature and the syllables of a verse do not run into
// each other. The needs are kept in mm with the bar; `AssignSlotUnits` turns them into whole
// units for the unit width of a full system.
#pragma once

#include "fonts/TextMeasure.h"
#include "layout/ScoreLayout.h"

namespace quavel {

// Fills `column.widthNeeds` from its slots, pieces and lyrics on the staves of `values`; `text`
// measures the syllables in the text font.
void CollectWidthNeeds(BarColumn& column, const ScoreSettings& settings, const LayoutValues& values,
                       const TextMeasure& text);

// Gives the slots of one bar their units for a unit `unit` mm wide (one unit each when the
// unit is not a usable width). A bar stays within the 255 units a system can count.
void AssignColumnUnits(BarColumn& column, float unit);

}  // namespace quavel
