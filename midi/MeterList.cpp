/*
 * Keeps each change in order of arrival and derives from that a list sorted by time for lookups.
 * AddMeterChange extends the sorted list in place while times ascend and marks it stale when an
 * earlier change alters the meter; FindChange rebuilds it before searching. Even const lookups
 * therefore modify shared state.
 */
#include "midi/MeterList.h"

#include <algorithm>

namespace quavel {
namespace {

bool BarCanHold(int numerator, int denominator) {
  if (numerator <= 0 || denominator <= 0 || denominator > 64) return false;
  if ((denominator & (denominator - 1)) != 0) return false;
  // The checks above make this division exact: 12/8 gives 96 and fits, 4/2 gives 128 and is
  // refused.
  return numerator * 64 / denominator <= 127;
}

}  // namespace

void MeterList::AddMeterChange(int32_t time, int numerator, int denominator) {
  if (!BarCanHold(numerator, denominator)) numerator = denominator = 4;
  const MeterChange change{time, static_cast<uint16_t>(numerator),
                           static_cast<uint16_t>(denominator),
                           static_cast<uint16_t>(numerator * 64 / denominator)};
  changes_.push_back(change);
  if (!sortedValid_) return;
  if (sorted_.empty() || sorted_.back().time < time) {
    sorted_.push_back(change);
  } else if (sorted_.back().time == time) {
    sorted_.back() = change;  // of changes at one time the last one met counts
  } else if (const Meter now = MeterAt(time);
             now.numerator != numerator || now.denominator != denominator) {
    // For example 3/4 at 64, added after 4/4 at 0 and at 128, belongs between them.
    sortedValid_ = false;
  }
}

const MeterChange* MeterList::FindChange(int32_t time) const {
  if (!sortedValid_) {
    sorted_ = changes_;
    // The sort must be stable: equal times keep their order of arrival, which the loop below
    // relies on.
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const MeterChange& a, const MeterChange& b) { return a.time < b.time; });
    // Of changes at the same time only the last one met counts.
    size_t kept = 0;
    for (size_t i = 0; i < sorted_.size(); ++i) {
      if (kept > 0 && sorted_[kept - 1].time == sorted_[i].time) --kept;
      sorted_[kept++] = sorted_[i];
    }
    sorted_.resize(kept);
    sortedValid_ = true;
    // The old index referred to the list before sorting.
    lastFound_ = 0;
  }
  // Lookups mostly walk forward in time: try the neighbourhood of the last answer first.
  const size_t n = sorted_.size();
  size_t i = lastFound_;
  if (i < n && sorted_[i].time <= time) {
    for (int step = 0; step < 4 && i + 1 < n && sorted_[i + 1].time <= time; ++step) ++i;
    if (i + 1 == n || sorted_[i + 1].time > time) {
      lastFound_ = i;
      return &sorted_[i];
    }
  }
  auto after = std::upper_bound(sorted_.begin(), sorted_.end(), time,
                                [](int32_t t, const MeterChange& c) { return t < c.time; });
  // The time lies before the first change, so callers fall back to 4/4.
  if (after == sorted_.begin()) return nullptr;
  lastFound_ = static_cast<size_t>(std::prev(after) - sorted_.begin());
  return &*std::prev(after);
}

}  // namespace quavel
