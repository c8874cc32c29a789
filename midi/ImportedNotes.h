// The notes of one part of a MIDI file on their way into bars: first as the file plays them,
// in ticks, then on the written grid.
#pragma once

#include <cstdint>
#include <vector>

namespace quavel {

// A note as the file plays it. Times in ticks of the file's division from the start.
struct PlayedNote {
  int64_t on = 0;
  int64_t off = 0;   // a note no note-off ends lasts a dotted whole note
  uint8_t key = 60;  // the MIDI key
  uint8_t velocity = 64;
  uint8_t channel = 0;  // 0..15
};

// Times on the written grid count 192nds of a whole note: three to a 64th, so that 16ths (12),
// 32nds (6), eighth triplets (16) and 16th triplets (8) are all whole numbers.
inline constexpr int GridPerWhole = 192;
inline constexpr int GridPer64th = GridPerWhole / 64;

// A note on the written grid.
struct GridNote {
  int64_t start = 0;
  int64_t end = 0;  // above start
  uint8_t key = 60;
  uint8_t velocity = 64;
  bool triplet = false;  // start and length lie on a triplet grid
};

using PlayedNotes = std::vector<PlayedNote>;
using GridNotes = std::vector<GridNote>;

}  // namespace quavel
