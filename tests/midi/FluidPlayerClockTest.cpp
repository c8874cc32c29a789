#include <gtest/gtest.h>

#include "midi/FluidPlayerClock.h"

namespace quavel {
namespace {

// Division 192 at 44.1 kHz. At 120 beats per minute a tick is 2.604 ms; the player counts
// floor(frame / 44.1) milliseconds at each block start of 64 frames and rounds to the nearest
// tick, so tick t is reached at the first block whose milliseconds reach (t - 0.5) × 2.604.
TEST(FluidPlayerClock, FindsTheBlockWhereThePlayerSendsEachTick) {
  FluidPlayerClock clock(192, 44100.0);
  struct Step {
    uint64_t tick;
    uint32_t tempoAfter;  // 0: none
    uint64_t block;
  };
  const Step steps[] = {
      {0, 0, 0},
      // 1.302 ms are needed: block 64 counts 1 ms, block 128 counts 2 ms.
      {1, 0, 128},
      {1, 0, 128},  // the same tick again: the same block
      // 498.7 ms: block 21952 counts 497 ms, block 22016 counts 499 ms. The tempo doubles
      // there, counted from that block's 499 ms and tick 192.
      {192, 250000, 22016},
      // 191.5 ticks of 1.302 ms after 499 ms: 748.35 ms; block 33024 counts 748, 33088 750.
      {384, 0, 33088},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.tick);
    EXPECT_EQ(clock.BlockFor(step.tick), step.block);
    if (step.tempoAfter != 0) clock.SetTempo(step.tempoAfter);
  }
}

TEST(FluidPlayerClock, CountsWholeMilliseconds) {
  const FluidPlayerClock clock(192, 44100.0);
  EXPECT_EQ(clock.MillisecondsAt(0), 0);
  EXPECT_EQ(clock.MillisecondsAt(64), 1);       // 1.45 ms
  EXPECT_EQ(clock.MillisecondsAt(22016), 499);  // 499.2 ms
  EXPECT_EQ(clock.MillisecondsAt(44100), 1000);
}

}  // namespace
}  // namespace quavel
