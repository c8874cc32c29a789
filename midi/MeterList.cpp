#include "MeterList.h"

#include <algorithm>

namespace quavel {
namespace {

bool BarCanHold(int numerator, int denominator) {
  if (numerator <= 0 || denominator <= 0 || denominator > 64) return false;
  if ((denominator & (denominator - 1)) != 0) return false;
  return numerator * 64 / denominator <= 127;
}

}  // namespace

void MeterList::AddMeterChange(int32_t time, int numerator, int denominator) {
  if (!BarCanHold(numerator, denominator)) numerator = denominator = 4;
  changes_.push_back({time, static_cast<uint16_t>(numerator), static_cast<uint16_t>(denominator),
                      static_cast<uint16_t>(numerator * 64 / denominator)});
  sortedValid_ = false;
}

const MeterChange* MeterList::ChangeAt(int32_t time) const {
  if (!sortedValid_) {
    sorted_ = changes_;
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const MeterChange& a, const MeterChange& b) { return a.time < b.time; });
    sortedValid_ = true;
  }
  auto after = std::upper_bound(sorted_.begin(), sorted_.end(), time,
                                [](int32_t t, const MeterChange& c) { return t < c.time; });
  return after == sorted_.begin() ? nullptr : &*std::prev(after);
}

Meter MeterList::MeterAt(int32_t time) const {
  const MeterChange* change = ChangeAt(time);
  return change ? Meter{change->numerator, change->denominator} : Meter{};
}

int MeterList::BarLengthAt(int32_t time) const {
  const MeterChange* change = ChangeAt(time);
  return change ? change->length : 64;
}

}  // namespace quavel
