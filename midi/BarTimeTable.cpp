#include "midi/BarTimeTable.h"

#include <cmath>

namespace quavel {
namespace {

int32_t ClockValue(float t) {
  return t >= 2147483520.0f ? INT32_MAX : static_cast<int32_t>(t);
}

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
  table.reserve(reference->bars.size());
  float t = 0.0f;
  for (const auto& bar : reference->bars) {
    // A damaged song may hold tempo 0; it counts as the slowest tempo instead of forever.
    const float unit = (720.0f / static_cast<float>(std::max<int>(bar->tempo, 1))) * 4.0f;
    BarTimeEntry entry;
    entry.start = ClockValue(t);
    t = t + static_cast<float>(bar->length) * unit;
    entry.end = ClockValue(t);
    table.push_back(entry);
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
