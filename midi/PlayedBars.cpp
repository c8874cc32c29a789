#include "midi/PlayedBars.h"

namespace quavel {

std::vector<PlayedBar> PlayedBarOrder(const Track& track) {
  const auto& bars = track.bars;
  std::vector<PlayedBar> order;
  order.reserve(bars.size());
  int64_t start = 0;
  for (size_t i = 0; i < bars.size(); ++i) {
    bool header = true;
    if (bars[i]->flags & BarRepeatStart) {
      // The first time through the section; the bar itself follows below the second time.
      for (size_t j = i; j < bars.size(); ++j) {
        order.push_back({j, start, j == i});
        start += bars[j]->length;
        if (bars[j]->flags & BarRepeatEnd) break;
      }
      header = false;
    }
    order.push_back({i, start, header});
    start += bars[i]->length;
  }
  return order;
}

}  // namespace quavel
