#include "layout/LayoutPasses.h"

#include <algorithm>
#include <array>

namespace quavel {

namespace {

constexpr std::array<int, 6> kSharpSteps = {3, 0, 4, 1, 5, 2};  // F, C, G, D, A, E
constexpr std::array<int, 6> kFlatSteps = {6, 2, 5, 1, 4, 0};   // B, E, A, D, G, C
constexpr std::array<int, 12> kKeyAccidentals = {0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1};
constexpr std::array<int, 8> kClefOffsets = {0, 7, 12, 10, 2, 4, 6, 8};

// Steps below this lie in the lower half of the staff: arcs go below such notes.
constexpr int kMiddleStep = 40;
// Run marks made while the notes are split, before the runs are measured.
constexpr uint8_t kRunMark = 0xff;
constexpr int kNoHighStep = 0;
constexpr int kNoLowStep = 300;

// A piece in the order the accidental pass reads them: slot by slot, each slot's list in order.
struct OrderedPiece {
  uint8_t* accidental;
  int letter;
  int slotIndex;  // -1 for the key signature in front of the bar
};

void ClearAccidentalsAfter(std::vector<OrderedPiece>& pieces, size_t from, int letter,
                           uint8_t sign) {
  for (size_t j = from; j < pieces.size(); ++j) {
    if (pieces[j].letter != letter) continue;
    if (*pieces[j].accidental != sign) return;
    *pieces[j].accidental = AccidentalNone;
  }
}

// Highest and lowest note step of one staff in a slot; rests are no notes.
struct SlotSteps {
  int high = kNoHighStep;
  int low = kNoLowStep;
  bool hasNote = false;
};

SlotSteps NoteStepsOf(const TimeSlot& slot, int staff) {
  SlotSteps steps;
  for (const ScoreNote& piece : slot.staffNotes[staff]) {
    if (piece.attributes & NoteRest) continue;
    steps.hasNote = true;
    steps.high = std::max(steps.high, static_cast<int>(piece.step));
    steps.low = std::min(steps.low, static_cast<int>(piece.step));
  }
  return steps;
}

struct ArcRun {
  int count = 0;
  int start = 0;
  int end = 0;
  int extreme = kRunMark;
};

// Walks the run that starts at slot `first`, over the slots where the staff has a piece: slots
// that only other staves use neither count nor close it. Every marked slot counts and loses its
// mark; the first unmarked one closes the run and is measured too. The count is thus a number of
// the staff's own slots after the first; the drawing finds them again by skipping the others.
// Arcs sit below runs that start in the lower half of the staff, so their ends take the lowest
// notes there, else the highest.
ArcRun WalkArcRun(BarColumn& column, size_t first, int staff, bool binding) {
  ArcRun run;
  bool closed = false;
  for (size_t b = first; b < column.slots.size(); ++b) {
    TimeSlot& slot = *column.slots[b];
    if (b != first && slot.staffNotes[staff].empty()) continue;
    uint8_t& mark = binding ? slot.binding[staff][BindingCount] : slot.legato[staff][LegatoCount];
    const bool marked = mark == kRunMark;
    if (marked) {
      ++run.count;
      mark = 0;
    }
    const SlotSteps steps = NoteStepsOf(slot, staff);
    if (b == first) {
      run.start = !steps.hasNote ? 0 : (steps.high < kMiddleStep ? steps.low : steps.high);
    } else {
      // A closing slot without a note on this staff keeps the arc level with its start.
      run.end = !steps.hasNote ? run.start : (run.start < kMiddleStep ? steps.low : steps.high);
      closed = true;
    }
    if (binding) {
      if (run.start >= kMiddleStep && run.extreme > steps.low) run.extreme = steps.low;
      if (run.start < kMiddleStep && (run.extreme == kRunMark || run.extreme < steps.high)) {
        run.extreme = steps.high;
      }
    }
    if (!marked) break;
  }
  // A run marked up to the bar's last slot has no closing slot at all.
  if (!closed) run.end = run.start;
  return run;
}

}  // namespace

std::vector<KeySignatureEntry> KeySignatureOf(int key) {
  std::vector<KeySignatureEntry> signs;
  if (key < 0 || key >= static_cast<int>(kKeyAccidentals.size())) return signs;
  const bool flats = IsFlatKey(key);
  for (int i = 0; i < kKeyAccidentals[key]; ++i) {
    signs.push_back(
        {flats ? kFlatSteps[i] : kSharpSteps[i], flats ? AccidentalFlat : AccidentalSharp});
  }
  return signs;
}

bool IsFlatKey(int key) {
  return key >= 7 && key <= 11;
}

int ClefOffset(int clef) {
  return clef >= 0 && clef < static_cast<int>(kClefOffsets.size()) ? kClefOffsets[clef] : 0;
}

void MarkAccidentals(BarColumn& column, int staffCount,
                     const std::vector<KeySignatureEntry>& keySignature) {
  // The key signature acts as a slot in front of the bar; it is read, never changed.
  std::vector<uint8_t> keySigns(keySignature.size());
  // Reused between columns: the pieces of every staff in reading order.
  thread_local std::array<std::vector<OrderedPiece>, MaxStaves> staffPieces;
  for (int s = 0; s < staffCount; ++s) {
    staffPieces[s].clear();
    for (size_t k = 0; k < keySignature.size(); ++k) {
      keySigns[k] = keySignature[k].accidental;
      staffPieces[s].push_back({&keySigns[k], keySignature[k].step % 7, -1});
    }
  }
  for (size_t a = 0; a < column.slots.size(); ++a) {
    for (int s = 0; s < staffCount; ++s) {
      for (ScoreNote& piece : column.slots[a]->staffNotes[s]) {
        staffPieces[s].push_back({&piece.accidental, piece.step % 7, static_cast<int>(a)});
      }
    }
  }
  for (int s = 0; s < staffCount; ++s) {
    std::vector<OrderedPiece>& pieces = staffPieces[s];
    size_t laterStart = 0;  // first piece in a slot after the current piece's slot
    for (size_t i = 0; i < pieces.size(); ++i) {
      const OrderedPiece& n = pieces[i];
      const uint8_t sign = *n.accidental;
      if (sign == AccidentalNone) continue;
      laterStart = std::max(laterStart, i + 1);
      while (laterStart < pieces.size() && pieces[laterStart].slotIndex == n.slotIndex) {
        ++laterStart;
      }
      if (sign == AccidentalSharp || sign == AccidentalFlat) {
        // A note after a sharp or flat of its letter needs a natural to be read plain.
        for (size_t j = laterStart; j < pieces.size(); ++j) {
          if (pieces[j].letter == n.letter && *pieces[j].accidental == AccidentalNone) {
            *pieces[j].accidental = AccidentalNatural;
          }
        }
        // The same sign again is implied until another sign of the letter comes.
        ClearAccidentalsAfter(pieces, laterStart, n.letter, sign);
      } else if (sign == AccidentalNatural) {
        for (size_t j = laterStart; j < pieces.size(); ++j) {
          if (pieces[j].letter != n.letter) continue;
          const uint8_t later = *pieces[j].accidental;
          if (later == AccidentalSharp || later == AccidentalFlat) break;
          if (later == AccidentalNatural) *pieces[j].accidental = AccidentalNone;
        }
      }
    }
  }
}

void FillRests(BarColumn& column, int staffCount) {
  const int length = column.length;
  // One byte per staff and 64th: 0 free, 1 taken; the 64th after the bar is always taken.
  std::array<std::array<uint8_t, 256>, MaxStaves> taken;
  for (int s = 0; s < staffCount; ++s) {
    std::fill(taken[s].begin(), taken[s].begin() + length, uint8_t{0});
    taken[s][length] = 1;
  }
  for (const auto& slot : column.slots) {
    for (int s = 0; s < staffCount; ++s) {
      for (const ScoreNote& piece : slot->staffNotes[s]) {
        // A triplet piece sounds two thirds of its written value.
        const int sounding = (piece.attributes & NoteTriplet)
                                 ? static_cast<int>(piece.duration * 0.66 + 0.5)
                                 : piece.duration;
        const int from = std::max(0, static_cast<int>(slot->position));
        const int to = std::min(length, slot->position + sounding);
        for (int t = from; t < to; ++t) taken[s][t] = 1;
      }
    }
  }
  for (int s = 0; s < staffCount; ++s) {
    int p = 0;
    while (p < length) {
      if (taken[s][p]) {
        ++p;
        continue;
      }
      int stretchEnd = p;
      while (!taken[s][stretchEnd]) ++stretchEnd;
      int rest = stretchEnd - p;
      for (int unit = 64; unit >= 1; unit /= 2) {
        while (rest >= unit) {
          ScoreNote piece;
          piece.duration = static_cast<uint8_t>(unit);
          piece.attributes = NoteRest;
          FindSlot(column, p).staffNotes[s].PushFront(piece);
          p += unit;
          rest -= unit;
        }
      }
      p = stretchEnd;
    }
  }
}

void ApplyClefs(BarColumn& column, const LayoutValues& staves) {
  for (const auto& slot : column.slots) {
    for (int s = 0; s < staves.staffCount; ++s) {
      const int offset = ClefOffset(staves.staffClef[s]);
      for (ScoreNote& piece : slot->staffNotes[s]) {
        if (piece.step != 0) piece.step = static_cast<uint8_t>(piece.step + offset);
      }
    }
  }
}

void MeasureArcRuns(BarColumn& column, int staffCount) {
  for (int s = 0; s < staffCount; ++s) {
    for (size_t a = 0; a < column.slots.size(); ++a) {
      TimeSlot& slot = *column.slots[a];
      if (slot.legato[s][LegatoCount] == kRunMark) {
        const ArcRun run = WalkArcRun(column, a, s, false);
        slot.legato[s] = {static_cast<uint8_t>(run.count), static_cast<uint8_t>(run.start),
                          static_cast<uint8_t>(run.end)};
      }
      if (slot.binding[s][BindingCount] == kRunMark) {
        const ArcRun run = WalkArcRun(column, a, s, true);
        slot.binding[s] = {static_cast<uint8_t>(run.count), static_cast<uint8_t>(run.end),
                           static_cast<uint8_t>(run.extreme)};
        slot.legato[s][LegatoStart] = static_cast<uint8_t>(run.start);
      }
    }
  }
}

void CountTripletRuns(BarColumn& column, int staffCount) {
  for (int s = 0; s < staffCount; ++s) {
    for (size_t a = 0; a < column.slots.size(); ++a) {
      if (column.slots[a]->triplet[s] != kRunMark) continue;
      // Counted over the staff's own slots, like the arc runs.
      int count = 0;
      for (size_t b = a; b < column.slots.size(); ++b) {
        TimeSlot& slot = *column.slots[b];
        if (slot.staffNotes[s].empty()) continue;
        if (slot.triplet[s] != kRunMark) break;
        slot.triplet[s] = 0;
        ++count;
      }
      column.slots[a]->triplet[s] = static_cast<uint8_t>(count);
    }
  }
}

void AddRepeatRoom(BarColumn& column) {
  // The repeat slots hold no notes: they go before the first and after the last slot, so a
  // note that starts at a repeat slot's usual position keeps its own slot.
  if (column.flags & BarRepeatStart) {
    const int first = column.slots.empty() ? 0 : column.slots.front()->position;
    FindSlot(column, std::min(RepeatStartPosition, first - 1));
  }
  if (column.flags & BarRepeatEnd) {
    const int last = column.slots.empty() ? 0 : column.slots.back()->position;
    FindSlot(column, std::max({RepeatEndPosition, static_cast<int>(column.length), last + 1}));
  }
}

}  // namespace quavel
