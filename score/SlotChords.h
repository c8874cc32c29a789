// The chords of a bar column, worked out once by the layout so that drawing a page only reads
// them: which slots a beamed run covers on a staff, the stem direction it forces on them, and
// then how the notes of each staff stand in each slot (`ChordOf`).
#pragma once

#include <vector>

#include "score/ScoreLayout.h"

namespace quavel {

// A run's count (legato, binding, triplet) counts the staff's own slots: those where it has a
// piece. Slots that only other staves use lie inside a run without belonging to it. Returns the
// column indices of slot `j` and of the `count` own slots after it; when the bar holds fewer,
// the missing end is the index `slotCount`, whose x is the bar's right end (a tie into the next
// bar ends there).
std::vector<int> OwnRunSlots(const BarColumn& column, int staff, int j, int count);

// The number of own slots after `j` that a binding run starting there covers, within the bar.
int BindingReach(const BarColumn& column, int staff, int j);

// The run direction of every slot of the column on `staff`.
std::vector<RunStem> BindingRunsOf(const BarColumn& column, int staff);

// Gives every slot of `column` the chord of each staff below `staffCount` that has a note there.
void WorkOutChords(BarColumn& column, int staffCount);

// The chord of `staff` in `slot`, or nullptr when the staff has no note there.
const StaffChord* ChordAt(const TimeSlot& slot, int staff);

}  // namespace quavel
