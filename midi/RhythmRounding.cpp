#include "midi/RhythmRounding.h"

namespace quavel {

GridNotes RoundRhythm(const PlayedNotes& notes, int division, const MeterList&,
                      const MidiImportOptions&) {
  GridNotes out;
  out.reserve(notes.size());
  auto grid = [&](int64_t ticks) { return (ticks * 16 + division / 2) / division * GridPer64th; };
  for (const PlayedNote& n : notes) {
    const int64_t start = grid(n.on);
    int64_t end = grid(n.off);
    if (end <= start) end = start + GridPer64th;
    out.push_back({start, end, n.key, n.velocity, false});
  }
  return out;
}

}  // namespace quavel
