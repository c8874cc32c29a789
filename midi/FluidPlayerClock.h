// The block at which FluidSynth's MIDI player (2.3, timed by the synthesizer's samples) sends
// an event to the synthesizer. The player looks at the clock once per block of 64 frames, in
// whole milliseconds, rounds to the nearest tick, and a tempo change counts from the block where
// it was sent; following it exactly makes the notes sound where `fluidsynth -F` plays them.
// Plain arithmetic on the caller's thread.
#pragma once

#include <cstdint>

namespace quavel {

class FluidPlayerClock {
 public:
  static constexpr uint64_t kBlockFrames = 64;

  FluidPlayerClock(int division, double sampleRate);

  // The first block start, not before the last answer, at which the player has reached `tick`.
  // Ticks must not go back from call to call.
  uint64_t BlockFor(uint64_t tick);
  // A tempo change (microseconds per quarter note) sent at the block of the last answer.
  void SetTempo(uint32_t tempo);
  // Milliseconds the player counts at a block start.
  int64_t MillisecondsAt(uint64_t frame) const;

 private:
  int64_t TicksAt(uint64_t frame) const;

  int division_;
  double sampleRate_;
  float msPerTick_;
  uint64_t block_ = 0;      // the block of the last answer
  int64_t startMs_ = 0;     // where the tempo last changed, in the player's milliseconds
  int64_t startTicks_ = 0;  // and in its ticks
};

}  // namespace quavel
