// Turns one staff of a read part into the bars of a track: notes placed at their 64ths, the
// voices merged onto the staff, tied notes joined into one note within a bar and tied
// (NoteLegato) across bar lines, triplets with their written value, rests where no voice
// sounds, lyrics under their notes, wedges as marks, dynamics as the bars' volume.
#pragma once

#include <memory>
#include <vector>

#include "midi/ImportedLook.h"
#include "model/SongRecords.h"
#include "musicxml/DroppedItems.h"
#include "musicxml/ReadScore.h"

namespace quavel {

struct BuiltTrack {
  std::vector<std::unique_ptr<Bar>> bars;
  int notes = 0;          // notes made (a note joined from tied ones counts once)
  PitchCounts pitches{};  // of the notes made, for a clef when the part names none
};

// `barCount` bars are made (a part with fewer measures gets empty bars in its last meter).
BuiltTrack BuildStaffBars(const ReadPart& part, int staff, int barCount, DroppedItems& dropped);

}  // namespace quavel
