#include "midi/NotePlacer.h"

namespace quavel {

void NotePlacer::Reset(size_t chunkSize) {
  // A note takes at least two events of three bytes in a chunk, and most take four or more:
  // room for as many notes as there are 8-byte pieces saves growing step by step.
  notes_.clear();
  notes_.reserve(chunkSize / 8);
  bars_.clear();
  pending_.fill(0);
  barStart_ = barEnd_ = nextBarStart_ = 0;
  bar_ = 0;
  velocitySum_ = 0;
  complete_ = true;
}

bool NotePlacer::FindBar(int32_t time) {
  if (!complete_) return false;
  if (static_cast<size_t>(bar_) < bars_.size())
    bars_[static_cast<size_t>(bar_)].velocitySum += velocitySum_;
  velocitySum_ = 0;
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
  // Bars are made as the notes reach them: every note placed so far lies in an earlier bar.
  bars_.push_back({static_cast<uint32_t>(notes_.size()), 0, static_cast<uint8_t>(meter.numerator),
                   static_cast<uint8_t>(meter.denominator), length});
  nextBarStart_ += length;
}

void NotePlacer::MakeBars(std::vector<std::unique_ptr<Bar>>& bars, PitchCounts& pitches) const {
  const size_t first = bars.size();
  AppendNewBars(bars, bars_.size());
  uint8_t volume = 0;  // of the bar before; 0 until a bar with notes is met
  for (size_t i = 0; i < bars_.size(); ++i) {
    Bar& b = *bars[first + i];
    b.numerator = bars_[i].numerator;
    b.denominator = bars_[i].denominator;
    b.length = bars_[i].length;
    b.flags = 0;
    const uint32_t end =
        i + 1 < bars_.size() ? bars_[i + 1].firstNote : static_cast<uint32_t>(notes_.size());
    if (const uint32_t count = end - bars_[i].firstNote; count > 0) {
      const uint32_t sum =
          bars_[i].velocitySum + (i == static_cast<size_t>(bar_) ? velocitySum_ : 0);
      volume = static_cast<uint8_t>((sum + count / 2) / count);
      // The bars before the first bar with notes take its volume.
      for (size_t k = first + i; k-- > first && bars[k]->volume == 0;) bars[k]->volume = volume;
    }
    b.volume = volume;
  }
  // The notes of a bar lie together in note-on order; walked backwards they go in so that the
  // bar's list, walked from its head (the vector's back), gives them in note-on order. All
  // bars' notes share the blocks of one pool, each bar's exactly as many as it has.
  NotePool pool(notes_.size());
  for (size_t b = 0; b < bars_.size(); ++b) {
    const size_t begin = bars_[b].firstNote;
    const size_t end = b + 1 < bars_.size() ? bars_[b + 1].firstNote : notes_.size();
    if (begin == end) continue;
    Note* out = pool.Fill(bars[first + b]->notes, end - begin);
    for (const PlacedNote* placed = notes_.data() + end; placed-- != notes_.data() + begin;) {
      const int32_t length = placed->offTime - placed->onTime;
      const auto duration = static_cast<uint32_t>(length < 1 ? 1 : length > 255 ? 255 : length);
      StoreLoadedNote(
          out++, static_cast<uint8_t>(placed->position) | duration << 8 | placed->pitch << 16, 0);
      ++pitches[placed->pitch];
    }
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
