#include "midi/FluidPlayerClock.h"

#include <algorithm>

namespace quavel {
namespace {

// The player's milliseconds per tick, computed in single precision as it does. A tempo of 0
// would stop its clock; it runs at the smallest step instead.
float MsPerTick(uint32_t tempo, int division) {
  return static_cast<float>(std::max<uint32_t>(tempo, 1)) / static_cast<float>(division) / 1000.0f;
}

}  // namespace

FluidPlayerClock::FluidPlayerClock(int division, double sampleRate)
    : division_(std::max(division, 1)),
      sampleRate_(sampleRate),
      msPerTick_(MsPerTick(500000, division_)) {}

int64_t FluidPlayerClock::MillisecondsAt(uint64_t frame) const {
  return static_cast<int64_t>(1000.0 * static_cast<double>(frame) / sampleRate_);
}

int64_t FluidPlayerClock::TicksAt(uint64_t frame) const {
  const double ticks =
      static_cast<double>(MillisecondsAt(frame) - startMs_) / static_cast<double>(msPerTick_);
  return startTicks_ + static_cast<int64_t>(std::min(ticks + 0.5, 1e18));  // rounded
}

uint64_t FluidPlayerClock::BlockFor(uint64_t tick) {
  const auto wanted = static_cast<int64_t>(std::min<uint64_t>(tick, INT64_MAX / 2));
  if (TicksAt(block_) >= wanted) return block_;
  // A guess from the tempo, then block by block to the first one that has reached the tick.
  const double ms = static_cast<double>(startMs_) +
                    (static_cast<double>(wanted - startTicks_) - 0.5) * msPerTick_;
  const double guess = std::min(ms * sampleRate_ / 1000.0, 1e18);
  uint64_t block =
      std::max(block_, static_cast<uint64_t>(std::max(guess, 0.0)) / kBlockFrames * kBlockFrames);
  while (block > block_ && TicksAt(block - kBlockFrames) >= wanted) block -= kBlockFrames;
  while (TicksAt(block) < wanted) block += kBlockFrames;
  return block_ = block;
}

void FluidPlayerClock::SetTempo(uint32_t tempo) {
  startTicks_ = TicksAt(block_);
  startMs_ = MillisecondsAt(block_);
  msPerTick_ = MsPerTick(tempo, division_);
}

}  // namespace quavel
