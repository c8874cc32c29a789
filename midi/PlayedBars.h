// The order in which a track's bars sound: a section from a repeat-start bar through the next
// repeat-end bar (or the track's end) is played twice. The MIDI writer generates its events in
// this order and the play dialog counts bars in it, so both agree on where every bar sounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/SongRecords.h"

namespace quavel {

struct PlayedBar {
  size_t index = 0;    // the bar's index in its track
  int64_t start = 0;   // where it starts sounding, in 64ths from the start of the song
  bool header = true;  // the writer puts the bar's tempo and time signature here
};

// Every bar once, the repeated sections twice. The first time through a section only its first
// bar carries a header (at the start of the section); the second time every bar but the first
// carries its own.
std::vector<PlayedBar> PlayedBarOrder(const Track& track);

}  // namespace quavel
