/*
 * Turns the beamed runs of a bar into one stem direction per slot and staff, then builds the
 * chords with it. WorkOutChords drives this: BindingRunsOf gives the directions, and ChordOf gets
 * them with the staff's pieces. ChordAt reads the stored result, so WorkOutChords must have run
 * first.
 */
#include "score/SlotChords.h"

#include <algorithm>

#include "score/ChordLayout.h"

namespace quavel {

std::vector<int> OwnRunSlots(const BarColumn& column, int staff, int j, int count) {
  std::vector<int> slots{j};
  const int n = static_cast<int>(column.slots.size());
  // The list holds `j` plus `count` more, hence `<=`.
  for (int b = j + 1; b < n && static_cast<int>(slots.size()) <= count; ++b) {
    if (!column.slots[b]->staffNotes[staff].empty()) slots.push_back(b);
  }
  if (static_cast<int>(slots.size()) <= count) slots.push_back(n);
  return slots;
}

int BindingReach(const BarColumn& column, int staff, int j) {
  const int m = column.slots[j]->binding[staff][BindingCount];
  std::vector<int> slots = OwnRunSlots(column, staff, j, m);
  // The end index is no slot: with 4 filled slots, a count of 3 from slot 2 gives 2, 3, 4 and so a
  // reach of 1.
  if (slots.back() >= static_cast<int>(column.slots.size())) slots.pop_back();
  return static_cast<int>(slots.size()) - 1;
}

std::vector<RunStem> BindingRunsOf(const BarColumn& column, int staff) {
  std::vector<RunStem> runs(column.slots.size(), RunStem::None);
  for (int j = 0; j < static_cast<int>(column.slots.size()); ++j) {
    const TimeSlot& slot = *column.slots[j];
    if (slot.binding[staff][BindingCount] == 0) continue;  // no run starts here
    const int m = BindingReach(column, staff, j);
    if (m <= 0) continue;
    const int f = slot.legato[staff][LegatoStart], l = slot.binding[staff][BindingEnd];
    // Integer halving drops the fraction: a sum of 81 gives 40 and Up, 82 gives 41 and Down.
    const RunStem stem = (f + l) / 2 > 40 ? RunStem::Down : RunStem::Up;
    // The reach ends within the bar, so no index passes the end of `runs`. Where runs overlap, the
    // later start wins.
    for (int b : OwnRunSlots(column, staff, j, m)) runs[b] = stem;
  }
  return runs;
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

}  // namespace

void WorkOutChords(BarColumn& column, int staffCount) {
  std::vector<std::vector<RunStem>> runs(staffCount);
  // Done before any chord, since a run also sets the direction of slots after its start.
  for (int staff = 0; staff < staffCount; ++staff) runs[staff] = BindingRunsOf(column, staff);
  for (size_t j = 0; j < column.slots.size(); ++j) {
    TimeSlot& slot = *column.slots[j];
    slot.chords.clear();
    // One allocation for the slot's chords: most slots have notes on many staves.
    int withNotes = 0;
    for (int staff = 0; staff < staffCount; ++staff) withNotes += HasNote(slot.staffNotes[staff]);
    slot.chords.reserve(withNotes);
    for (int staff = 0; staff < staffCount; ++staff) {
      const PieceList& pieces = slot.staffNotes[staff];
      if (!HasNote(pieces)) continue;
      const RunStem run = runs[staff][j];
      slot.chords.push_back({static_cast<uint8_t>(staff), run, ChordOf(pieces, ForcedBy(run))});
    }
  }
}

// The pointer goes into `slot.chords` and is invalid once WorkOutChords rebuilds them.
const StaffChord* ChordAt(const TimeSlot& slot, int staff) {
  for (const StaffChord& chord : slot.chords) {
    if (chord.staff == staff) return &chord;
  }
  return nullptr;
}

}  // namespace quavel
