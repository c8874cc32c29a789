// The time signatures of an imported file, in the order the reader meets them (chunk by chunk),
// and the meter that holds at a time: the change with the latest time not after it; of changes
// at the same time the one met last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quavel {

struct MeterChange {
  int32_t time = 0;  // 64ths from the start of the song
  uint16_t numerator = 4;
  uint16_t denominator = 4;
  uint16_t length = 64;  // numerator × 64 ÷ denominator
};

struct Meter {
  uint16_t numerator = 4;
  uint16_t denominator = 4;
};

class MeterList {
 public:
  // Appends a change. A meter a bar cannot hold (numerator 0, a denominator that is no power of
  // two up to 64, a bar longer than 127 64ths) is stored as 4/4.
  //
  // Lookups may come between additions. A change that repeats the meter already in force at its
  // time changes no answer and is not sorted in, so that files repeating their meter in every
  // chunk are not sorted again and again.
  void AddMeterChange(int32_t time, int numerator, int denominator);

  // 4/4 (length 64) when no change applies.
  Meter MeterAt(int32_t time) const {
    const MeterChange* change = ChangeAt(time);
    return change ? Meter{change->numerator, change->denominator} : Meter{};
  }
  int BarLengthAt(int32_t time) const {
    const MeterChange* change = ChangeAt(time);
    return change ? change->length : 64;
  }

 private:
  // Lookups mostly ask for the time of the last answer again, or a little later: that is
  // answered here; the rest out of line.
  const MeterChange* ChangeAt(int32_t time) const {
    const size_t n = sorted_.size();
    size_t i = lastFound_;
    if (sortedValid_ && i < n && sorted_[i].time <= time) {
      if (i + 1 < n && sorted_[i + 1].time <= time) ++i;  // the next change
      if (i + 1 == n || sorted_[i + 1].time > time) {
        lastFound_ = i;
        return &sorted_[i];
      }
    }
    return FindChange(time);
  }
  const MeterChange* FindChange(int32_t time) const;

  std::vector<MeterChange> changes_;
  // The changes that count, one per time, sorted by time; made again lazily after a change was
  // added out of time order.
  mutable std::vector<MeterChange> sorted_;
  mutable bool sortedValid_ = true;
  mutable size_t lastFound_ = 0;
};

}  // namespace quavel
