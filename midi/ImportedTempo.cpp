#include "midi/ImportedTempo.h"

#include <algorithm>

namespace quavel {

uint8_t BeatsPerMinute(uint32_t microsPerQuarter) {
  if (microsPerQuarter == 0) return 0;
  const uint64_t bpm = (uint64_t{60000000} + microsPerQuarter / 2) / microsPerQuarter;
  return static_cast<uint8_t>(std::clamp<uint64_t>(bpm, 11, 255));
}

void SetBarTempos(const std::vector<std::vector<TempoChange>>& chunks,
                  std::vector<std::unique_ptr<Bar>>& bars) {
  // One cursor per chunk that has changes: how many of them lie at or before the bar's start.
  struct Cursor {
    const std::vector<TempoChange>* changes;
    size_t passed = 0;
  };
  std::vector<Cursor> cursors;
  for (const auto& changes : chunks) {
    if (!changes.empty()) cursors.push_back({&changes});
  }
  int64_t start = 0;
  for (auto& bar : bars) {
    const TempoChange* latest = nullptr;
    for (Cursor& c : cursors) {
      const auto& changes = *c.changes;
      while (c.passed < changes.size() && changes[c.passed].time <= start) ++c.passed;
      if (c.passed == 0) continue;
      const TempoChange& last = changes[c.passed - 1];
      // A later chunk's change at the same time was met later and wins.
      if (!latest || last.time >= latest->time) latest = &last;
    }
    bar->tempo = latest ? BeatsPerMinute(latest->micros) : DefaultMidiTempo;
    start += bar->length;
  }
}

}  // namespace quavel
