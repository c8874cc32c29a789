#include "midi/NotePlacer.h"

#include <algorithm>

namespace quavel {

void NotePlacer::Reset() {
  notes_.clear();
  bars_.clear();
  pending_.fill(0);
  barStart_ = barEnd_ = nextBarStart_ = 0;
  bar_ = 0;
  complete_ = true;
}

bool NotePlacer::FindBar(int32_t time) {
  if (!complete_) return false;
  // The bars are made as the search reaches them; a search that runs past the last bar an
  // import may have makes none.
  const size_t made = bars_.size();
  const int32_t madeEnd = nextBarStart_;
  for (;;) {
    if (static_cast<size_t>(bar_) == bars_.size()) AddBar();  // starts at barStart_
    const int32_t length = bars_[bar_].length;
    if (time < barStart_ + length) break;
    barStart_ += length;
    if (++bar_ >= MaxImportBars) {
      complete_ = false;
      barEnd_ = INT32_MIN;
      bars_.resize(made);
      nextBarStart_ = madeEnd;
      return false;
    }
  }
  barEnd_ = barStart_ + bars_[bar_].length;
  return true;
}

void NotePlacer::AddBar() {
  const Meter meter = meters_.MeterAt(nextBarStart_);
  const auto length = static_cast<uint8_t>(meter.numerator * 64 / meter.denominator);
  bars_.push_back(
      {static_cast<uint8_t>(meter.numerator), static_cast<uint8_t>(meter.denominator), length});
  nextBarStart_ += length;
}

void NotePlacer::MakeBars(std::vector<std::unique_ptr<Bar>>& bars, PitchCounts& pitches) const {
  const size_t first = bars.size();
  AppendNewBars(bars, bars_.size());
  for (size_t i = 0; i < bars_.size(); ++i) {
    Bar& b = *bars[first + i];
    b.numerator = bars_[i].numerator;
    b.denominator = bars_[i].denominator;
    b.length = bars_[i].length;
    b.tempo = 110;
    b.volume = 128;
    b.flags = 0;
  }
  // The notes of a bar lie together in note-on order; walked backwards they go in so that the
  // bar's list, walked from its head (the vector's back), gives them in note-on order. All
  // bars' notes share the blocks of one pool, each bar's exactly as many as it has.
  NotePool pool(notes_.size());
  size_t end = notes_.size();
  while (end > 0) {
    const uint32_t bar = notes_[end - 1].bar;
    size_t begin = end - 1;
    while (begin > 0 && notes_[begin - 1].bar == bar) --begin;
    Note* out = pool.Fill(bars[first + bar]->notes, end - begin);
    for (size_t i = end; i-- > begin; ++out) {
      const PlacedNote& placed = notes_[i];
      const auto duration =
          static_cast<uint8_t>(std::clamp(placed.offTime - placed.onTime, int32_t{1}, int32_t{255}));
      *out = Note{placed.position, duration, placed.pitch, 0, 0};
      ++pitches[placed.pitch];
    }
    end = begin;
  }
}

bool BarsFollowMeters(const std::vector<std::unique_ptr<Bar>>& bars, const MeterList& meters) {
  int32_t start = 0;
  for (const auto& bar : bars) {
    const Meter meter = meters.MeterAt(start);
    if (meter.numerator != bar->numerator || meter.denominator != bar->denominator) return false;
    start += bar->length;
  }
  return true;
}

}  // namespace quavel
