#include "midi/ImportedBeams.h"

#include <algorithm>
#include <cstdint>

namespace quavel {
namespace {

// Values drawn with a flag take beams: eighths and shorter, dotted eighths too (they beam with
// the 16th that completes their beat). A triplet counts by its written value.
constexpr int kLongestBeamed = 15;

// The beat that beams group by, in 64ths: a dotted quarter in 6/8, 9/8 and 12/8 (a dotted
// beat of three wherever the numerator counts in threes of eighths or shorter), else a quarter.
int BeatOf(const Bar& bar) {
  if (bar.denominator >= 8 && bar.numerator % 3 == 0) return 3 * 64 / bar.denominator;
  return 16;
}

// How long a note keeps its staff from rests, as the score's rest filling counts it.
int Sounding(const Note& note) {
  return (note.attributes & NoteTriplet) ? static_cast<int>(note.duration * 0.66 + 0.5)
                                         : note.duration;
}

bool TakesBeam(const Note& note) {
  return !(note.attributes & NoteRest) && note.duration > 0 && note.duration <= kLongestBeamed;
}

// The notes of one bar that start at one position: a slot of the score.
struct Slot {
  int position = 0;
  size_t first = 0, last = 0;  // into the sorted note order
  bool beamed = true;          // every note of the slot takes a beam
};

}  // namespace

// The score joins a note that carries the beam to the next slot of its staff, and the run goes
// on while the slots carry it: a group of n slots gets the beam on its first n − 1, its last
// closes the run. A slot without a note of the run's kind (a rest, a longer note, a note in
// the next beat) must therefore never follow a beamed slot.
void SetBeamsByMetre(std::vector<std::unique_ptr<Bar>>& bars) {
  std::vector<Note*> order;
  std::vector<Slot> slots;
  for (auto& barPointer : bars) {
    if (!barPointer) continue;
    Bar& bar = *barPointer;
    for (Note& note : bar.notes) note.attributes &= static_cast<uint16_t>(~NoteBeam);
    if (bar.notes.size() < 2) continue;
    order.clear();
    for (Note& note : bar.notes) order.push_back(&note);
    std::stable_sort(order.begin(), order.end(),
                     [](const Note* a, const Note* b) { return a->position < b->position; });
    slots.clear();
    for (size_t i = 0; i < order.size(); ++i) {
      const Note& note = *order[i];
      if (slots.empty() || slots.back().position != note.position) {
        slots.push_back({note.position, i, i, true});
      }
      Slot& slot = slots.back();
      slot.last = i;
      if (!TakesBeam(note) || note.position < 0 || note.position >= bar.length) {
        slot.beamed = false;
      }
    }
    const int beat = BeatOf(bar);
    int covered = 0;  // the staff sounds (or rests by a written rest) up to here
    size_t groupStart = 0;
    for (size_t s = 0; s <= slots.size(); ++s) {
      // Does slot s go on the group that ends with slot s − 1?
      bool joins = false;
      if (s > 0 && s < slots.size()) {
        const Slot& before = slots[s - 1];
        const Slot& slot = slots[s];
        joins = before.beamed && slot.beamed && before.position / beat == slot.position / beat &&
                covered >= slot.position;
      }
      if (!joins) {
        // Beams on every slot of the finished group but its last.
        for (size_t g = groupStart; s > 0 && g + 1 < s; ++g) {
          for (size_t i = slots[g].first; i <= slots[g].last; ++i) order[i]->attributes |= NoteBeam;
        }
        groupStart = s;
      }
      if (s < slots.size()) {
        for (size_t i = slots[s].first; i <= slots[s].last; ++i) {
          covered = std::max(covered, order[i]->position + Sounding(*order[i]));
        }
      }
    }
  }
}

}  // namespace quavel
