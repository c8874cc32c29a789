// The chords of a bar column, worked out once by the layout so that drawing a page only reads
// them: which slots a beamed run covers on a staff, the stem direction it forces on them, and
// then how the notes of each staff stand in each slot (`ChordOf`).
#pragma once

#include <vector>

#include "layout/ScoreLayout.h"

namespace quavel {

// A run's count (legato, binding, triplet) counts the staff's own slots: those where it has a
// piece. Slots that only other staves use lie inside a run without belonging to it. Returns the
// column indices of slot `j` and of the `count` own slots after it; when the bar holds fewer,
// the missing end is the index `slotCount`, whose x is the bar's right end (a tie into the next
// bar ends there).
std::vector<int> OwnRunSlots(const BarColumn& column, int staff, int j, int count);

// The number of own slots after `j` that a binding run starting there covers, within the bar.
int BindingReach(const BarColumn& column, int staff, int j);

// Gives every slot of `column` the run direction of each staff below `staffCount`, and the
// chord of each staff with a note and another piece there. A lone note, by far the most common
// case, keeps no chord: it has one head, whose stem follows from the note and the run. Run once
// per layout, on new slots.
void WorkOutChords(BarColumn& column, int staffCount);

// The chord of `staff` in `slot`, or nullptr when the staff has no note there. The chord of a
// lone note is made in `lone` (no allocation) and returned from there.
const StaffChord* ChordAt(const TimeSlot& slot, int staff, StaffChord& lone);

}  // namespace quavel
