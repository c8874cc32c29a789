/*
 * Gives the slots of a bar their beam directions and chord layouts. The direction of every run is
 * marked on all staves first, because building a chord takes it as a forced stem direction. Chords
 * are then stored only for staves with several pieces including a note; a lone note's chord is
 * built on request from the same marks. The binding counts and steps must already be in the slots.
 */
#include "layout/SlotChords.h"

#include <algorithm>

#include "layout/ChordLayout.h"

namespace quavel {

// Returns `j` and up to `count` later slots that have pieces on the staff. When the bar runs out
// first, the slot count is appended as an end mark, not a valid index: with pieces in slots 0, 2
// and 3 of 5, `j` 0 and `count` 4 give 0, 2, 3, 5.
std::vector<int> OwnRunSlots(const BarColumn& column, int staff, int j, int count) {
  std::vector<int> slots{j};
  const int n = static_cast<int>(column.slots.size());
  for (int b = j + 1; b < n && static_cast<int>(slots.size()) <= count; ++b) {
    if (!column.slots[b]->staffNotes[staff].empty()) slots.push_back(b);
  }
  if (static_cast<int>(slots.size()) <= count) slots.push_back(n);
  return slots;
}

// Limits the stored binding count to the later slots the bar really has for this staff, so a count
// of 4 with two such slots gives 2.
int BindingReach(const BarColumn& column, int staff, int j) {
  const int m = column.slots[j]->binding[staff][BindingCount];
  const int n = static_cast<int>(column.slots.size());
  int reach = 0;
  for (int b = j + 1; b < n && reach < m; ++b) {
    if (!column.slots[b]->staffNotes[staff].empty()) ++reach;
  }
  return reach;
}

namespace {

bool HasNote(const PieceList& pieces) {
  return std::any_of(pieces.begin(), pieces.end(),
                     [](const ScoreNote& piece) { return !(piece.attributes & NoteRest); });
}

ForcedStem ForcedBy(RunStem run) {
  return run == RunStem::Up     ? ForcedStem::Up
         : run == RunStem::Down ? ForcedStem::Down
                                : ForcedStem::None;
}

// Marks the slots of every beamed run of `staff` with the run's direction.
void MarkBindingRuns(BarColumn& column, int staff) {
  for (int j = 0; j < static_cast<int>(column.slots.size()); ++j) {
    TimeSlot& slot = *column.slots[j];
    if (slot.binding[staff][BindingCount] == 0) continue;  // no run starts here
    const int m = BindingReach(column, staff, j);
    if (m <= 0) continue;
    const int f = slot.legato[staff][LegatoStart], l = slot.binding[staff][BindingEnd];
    // Integer division favours Up at the boundary: steps 38 and 43 average to 40 and go Up, 39 and
    // 43 give 41 and go Down.
    const RunStem stem = (f + l) / 2 > 40 ? RunStem::Down : RunStem::Up;
    // The run's slot and its `m` own slots after it, as `OwnRunSlots` counts them.
    slot.runs[staff] = stem;
    // Needs no bound on `b`, since `BindingReach` has already found `m` filled slots after `j`.
    for (int b = j + 1, marked = 0; marked < m; ++b) {
      TimeSlot& own = *column.slots[b];
      if (own.staffNotes[staff].empty()) continue;
      own.runs[staff] = stem;
      ++marked;
    }
  }
}

// More than one piece with a note among them: a chord, voices, or a note beside a rest.
bool NeedsStoredChord(const PieceList& pieces) {
  return pieces.size() > 1 && HasNote(pieces);
}

}  // namespace

void WorkOutChords(BarColumn& column, int staffCount) {
  for (int staff = 0; staff < staffCount; ++staff) MarkBindingRuns(column, staff);
  for (const SlotPointer& pointer : column.slots) {
    TimeSlot& slot = *pointer;
    slot.chords.clear();
    int stored = 0;
    for (int staff = 0; staff < staffCount; ++staff)
      stored += NeedsStoredChord(slot.staffNotes[staff]);
    if (stored == 0) continue;
    slot.chords.reserve(stored);
    for (int staff = 0; staff < staffCount; ++staff) {
      const PieceList& pieces = slot.staffNotes[staff];
      if (!NeedsStoredChord(pieces)) continue;
      const RunStem run = slot.runs[staff];
      slot.chords.push_back({static_cast<uint8_t>(staff), run, ChordOf(pieces, ForcedBy(run))});
    }
  }
}

// The result points either into `slot.chords` or to the caller's `lone`, so it lasts no longer
// than those. Null means the staff has no note here or no stored chord.
const StaffChord* ChordAt(const TimeSlot& slot, int staff, StaffChord& lone) {
  const PieceList& pieces = slot.staffNotes[staff];
  if (pieces.size() == 1) {
    if (pieces.front().attributes & NoteRest) return nullptr;
    lone.staff = static_cast<uint8_t>(staff);
    lone.run = slot.runs[staff];
    lone.chord = ChordOf(pieces, ForcedBy(lone.run));
    return &lone;
  }
  for (const StaffChord& chord : slot.chords) {
    if (chord.staff == staff) return &chord;
  }
  return nullptr;
}

}  // namespace quavel
