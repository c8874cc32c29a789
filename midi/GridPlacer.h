// Puts the notes of one part, on the written grid, into bars: each note goes into the bar its
// start falls in, and a note that runs past the bar's end is cut there, tied (NoteLegato) to
// its rest in the following bars, as a user writes it. A triplet note is written with its
// written value (two thirds of it sound). A bar's volume is the rounded mean velocity of the
// notes that start in it; a bar without notes keeps the volume of the bar before (the first
// bars that of the first bar with notes).
#pragma once

#include <memory>
#include <vector>

#include "midi/ImportedLook.h"
#include "midi/ImportedNotes.h"
#include "midi/MeterList.h"
#include "model/SongRecords.h"

namespace quavel {

struct PlacedPart {
  std::vector<std::unique_ptr<Bar>> bars;  // up to the bar of the last note
  PitchCounts pitches{};                   // of the notes placed (each piece of a tied note)
  int notes = 0;                           // notes of the part placed (a tied note counts once)
  bool complete = true;  // false when notes lay beyond the last bar an import may have
};

// `notes` sorted by start. Bars follow `meters` (times in 64ths); at most `maxBars` are made.
PlacedPart PlaceGridNotes(const GridNotes& notes, const MeterList& meters, int maxBars);

}  // namespace quavel
