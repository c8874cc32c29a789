// What an import makes of each part of a MIDI file: the list the "MIDI-Import" dialog shows
// before the song is made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quavel {

struct ImportedPartInfo {
  std::string name;        // UTF-8, the name the track gets
  int channel = 0;         // 1..16; 0 when the part holds several channels
  std::string instrument;  // UTF-8, from the instrument list
  int notes = 0;
  int track = -1;       // 0..15; -1 when the part is left out (no track was free)
  uint8_t clef = 0;     // clef code: 0 treble, 1 treble with 8 below, 2 bass
  bool hidden = false;  // drums: kept for playback, not drawn in the score
};

using ImportedPartList = std::vector<ImportedPartInfo>;

}  // namespace quavel
