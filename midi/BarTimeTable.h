// The bar counting of the play dialog: a table of the bars of the reference track as they sound
// (repeated sections twice), with start and end on the dialog's clock in milliseconds (the clock
// grows by 100 every 100 ms), and the counter that the dialog's timer advances. The times come
// from the tempo events of the MIDI file the sequencer plays, so the count follows the music.
// Plain data; used on the GUI thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/Song.h"

namespace quavel {

struct BarTimeEntry {
  int32_t start = 0;
  int32_t end = 0;
  int32_t bar = 1;  // the bar's number (index + 1), what the bar field shows
};

using BarTimeTable = std::vector<BarTimeEntry>;

// One entry per played bar of the reference track, the track with the most bars (the lowest
// index among equals). Empty when no track has bars.
BarTimeTable BuildBarTimeTable(const Song& song);

// `PlayClock` and the index of the bar being played.
class BarCounter {
 public:
  enum class Tick { SameBar, NextBar, End };

  explicit BarCounter(BarTimeTable table) : table_(std::move(table)) {}

  // The music is back at its start: the clock and the bar index start again at 0.
  void Restart() {
    playClock_ = 0;
    index_ = 0;
  }
  // One timer tick: the clock grows by 100 and moves on at most one bar. End means the last bar
  // is over and the dialog stops. Without a table nothing is counted.
  Tick OnTimer();

  uint32_t playClock() const { return playClock_; }
  // The number the bar field shows; after the end it stays on the last bar played.
  int shownBar() const {
    return table_.empty() ? 1 : table_[std::min(index_, table_.size() - 1)].bar;
  }
  const BarTimeTable& table() const { return table_; }

 private:
  BarTimeTable table_;
  uint32_t playClock_ = 0;
  size_t index_ = 0;
};

}  // namespace quavel
