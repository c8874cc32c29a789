// Rounds the times of one part's played notes to written values: starts and ends snap to a grid
// chosen beat by beat (16ths, or eighth or 16th triplets where they explain the beat's starts
// better), short gaps before the next start are closed and notes held a little into the next
// start are cut, unless they sound together as a chord; a note held on much longer keeps its
// own value (a bass under a melody, which the hand split still needs). A part that already
// lies on such grids keeps its positions and lengths.
#pragma once

#include "midi/ImportedNotes.h"
#include "midi/MeterList.h"
#include "midi/MidiImportOptions.h"

namespace quavel {

// `notes` are sorted by their on time; `division` is the file's ticks per quarter note (above
// 0); `meters` gives the beats (times in 64ths). The result is sorted by start, then key.
// With `RhythmRounding::Off` every time goes to the nearest 64th and nothing else changes.
GridNotes RoundRhythm(const PlayedNotes& notes, int division, const MeterList& meters,
                      const MidiImportOptions& options);

}  // namespace quavel
