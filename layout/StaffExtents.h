// How far the ink of each staff reaches beyond its five lines: notes with their ledger lines
// and stems, beams, slurs, triplet brackets, marks, rests, lyrics and dynamics, and the clef,
// key signature and time signature every system starts with. The system breaking spaces the
// staves and systems by these reaches so that nothing of one staff runs into the next.
// Internal to the layout library.
#pragma once

#include <array>

#include "layout/ScoreLayout.h"

namespace quavel {

struct StaffReach {
  float above = 0.0f;      // mm above the top line at the written staff size
  float below = 0.0f;      // mm below the bottom line at the written staff size
  float textAbove = 0.0f;  // mm of fixed-size text above the top line (dynamics, tempo words)
  // mm at the written staff size that the notes under a dynamic mark rise above the top line;
  // the mark stands above them.
  float underDynamics = 0.0f;

  // How far the staff's ink reaches above its top line with the staff drawn at `scale`.
  float AboveAt(float scale) const;
};
using StaffReaches = std::array<StaffReach, MaxStaves>;

// What every system draws on its staves before the first bar: clef, key signature and time
// signature.
StaffReaches FrameReach(const LayoutValues& staves, int key);

// A dynamic mark stands 2 mm above the top line of its staff, higher where the notes at the
// start of its bar rise above the staff: its baseline in mm above the top line, for the staff
// drawn at `scale` and the notes reaching `under` mm (written size) above it.
float DynamicsBaselineAbove(float under, float scale);
// How far the notes at the start of `column` (under its dynamic marks) rise above the top line
// of `staff`, in mm at the written staff size.
float ReachUnderDynamics(const LayoutValues& staves, const BarColumn& column, int staff);

// Widens `reach` by everything drawn in `column` on each staff, with the staves of `geometry`.
void AddColumnReach(const ScoreSettings& settings, const LayoutValues& geometry,
                    const BarColumn& column, StaffReaches& reach);

}  // namespace quavel
