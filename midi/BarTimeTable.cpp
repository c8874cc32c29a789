#include "midi/BarTimeTable.h"

#include "midi/MidiFileWriter.h"
#include "midi/PlayedBars.h"

namespace quavel {
namespace {

constexpr int64_t kTicksPerUnit = MidiDivision / 16;

struct TempoChange {
  int64_t tick = 0;
  uint32_t micros = 0;  // per quarter note
};

// The tempo changes of all track chunks as the sequencer applies them: in time order, and at
// equal times in track order, so the later track's tempo is the one that holds.
std::vector<TempoChange> TempoMap(const Song& song) {
  std::vector<TempoChange> map;
  for (int track = 0; track < TrackCount; ++track) {
    if (song.tracks[track].bars.empty()) continue;
    for (const MidiEvent& event : BuildTrackEvents(song, track)) {
      if (event.kind == MidiEventTempo) map.push_back({event.time, MidiTempoMicros(event.data1)});
    }
  }
  std::stable_sort(map.begin(), map.end(),
                   [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
  return map;
}

// Milliseconds from the start of the song to `tick`, walking the tempo map.
class TickClock {
 public:
  explicit TickClock(std::vector<TempoChange> map) : map_(std::move(map)) {}

  int32_t Millis(int64_t tick) const {
    // Every track chunk sets its tempo at tick 0, so this value is replaced at once.
    uint32_t micros = MidiTempoMicros(112);
    int64_t at = 0;
    double elapsed = 0.0;  // microseconds × division
    for (const TempoChange& change : map_) {
      if (change.tick > tick) break;
      elapsed += static_cast<double>(change.tick - at) * micros;
      at = change.tick;
      micros = change.micros;
    }
    elapsed += static_cast<double>(tick - at) * micros;
    const double millis = elapsed / (MidiDivision * 1000.0);
    return millis >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(millis);
  }

 private:
  std::vector<TempoChange> map_;
};

}  // namespace

BarTimeTable BuildBarTimeTable(const Song& song) {
  auto lock = song.Lock();
  const Track* reference = nullptr;
  for (const Track& track : song.tracks) {
    if (!track.bars.empty() && (!reference || track.barCount() > reference->barCount())) {
      reference = &track;
    }
  }
  BarTimeTable table;
  if (!reference) return table;
  const TickClock clock(TempoMap(song));
  const std::vector<PlayedBar> order = PlayedBarOrder(*reference);
  table.reserve(order.size());
  for (const PlayedBar& played : order) {
    const int64_t start = played.start * kTicksPerUnit;
    const int64_t end = start + reference->bars[played.index]->length * kTicksPerUnit;
    table.push_back(
        {clock.Millis(start), clock.Millis(end), static_cast<int32_t>(played.index) + 1});
  }
  return table;
}

BarCounter::Tick BarCounter::OnTimer() {
  playClock_ += 100;
  if (index_ >= table_.size()) return table_.empty() ? Tick::SameBar : Tick::End;
  if (playClock_ <= static_cast<uint32_t>(table_[index_].end)) return Tick::SameBar;
  ++index_;
  return index_ < table_.size() ? Tick::NextBar : Tick::End;
}

}  // namespace quavel
