// The bar counting of the play dialog: a table of bar start and end times on the dialog's clock
// (which grows by 100 every 100 ms), built from the song before playback starts, and the
// counter that the dialog's timer advances. Plain data; used on the GUI thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/Song.h"

namespace quavel {

struct BarTimeEntry {
  int32_t start = 0;
  int32_t end = 0;
};

using BarTimeTable = std::vector<BarTimeEntry>;

// One entry per bar of the reference track, the track with the most bars (the lowest index
// among equals). Empty when no track has bars.
BarTimeTable BuildBarTimeTable(const Song& song);

// `PlayClock` and the index of the bar being shown.
class BarCounter {
 public:
  enum class Tick { SameBar, NextBar, End };

  explicit BarCounter(BarTimeTable table) : table_(std::move(table)) {}

  // Play: the clock and the bar index start again at 0.
  void Restart() {
    playClock_ = 0;
    index_ = 0;
  }
  // One timer tick: the clock grows by 100 and moves on at most one bar. End means the last bar
  // is over and the dialog stops. Without a table nothing is counted.
  Tick OnTimer();

  uint32_t playClock() const { return playClock_; }
  // The number the bar field shows (index + 1); after the end it stays on the last bar.
  int shownBar() const {
    return static_cast<int>(table_.empty() ? 0 : std::min(index_, table_.size() - 1)) + 1;
  }
  const BarTimeTable& table() const { return table_; }

 private:
  BarTimeTable table_;
  uint32_t playClock_ = 0;
  size_t index_ = 0;
};

}  // namespace quavel
