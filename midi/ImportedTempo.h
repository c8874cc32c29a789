// The tempo of an imported file as the bars hold it: each bar plays at the tempo in force at its
// start, in quarter notes per minute, as the writer gives every bar its own tempo event.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/SongRecords.h"

namespace quavel {

struct TempoChange {
  int32_t time = 0;     // 64ths from the start of the song
  uint32_t micros = 0;  // microseconds per quarter note
};

// A file that names no tempo plays at 120 quarter notes per minute.
inline constexpr uint8_t DefaultMidiTempo = 120;

// Quarter notes per minute of a tempo event, rounded, within the range a bar holds (11..255);
// 0 for a value of 0, which no tempo has.
uint8_t BeatsPerMinute(uint32_t microsPerQuarter);

// Gives every bar the tempo in force at its start: the latest change not after it; of changes
// at one time the one met last (chunk by chunk, then in file order). `chunks` holds the changes
// of each chunk in the order the chunk holds them.
void SetBarTempos(const std::vector<std::vector<TempoChange>>& chunks,
                  std::vector<std::unique_ptr<Bar>>& bars);

}  // namespace quavel
