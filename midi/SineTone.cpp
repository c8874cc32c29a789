#include "midi/SineTone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quavel {

void ToneState::Start(int toneFrequency, int toneMilliseconds) {
  frame = 0;
  if (toneFrequency <= 0 || toneMilliseconds <= 0) {
    // Keep the old pitch for the fade out of whatever still sounds.
    milliseconds = 0;
    return;
  }
  frequency = toneFrequency;
  milliseconds = toneMilliseconds;
}

void RenderTone(ToneState& tone, float* left, float* right, int frames, double sampleRate) {
  const long long length =
      tone.frequency > 0 && tone.milliseconds > 0 && sampleRate > 0
          ? std::llround(static_cast<double>(tone.milliseconds) * sampleRate / 1000.0)
          : 0;
  // The envelope moves towards its target by at most this much a frame: a fade of ~5 ms.
  const double gainStep = 1.0 / std::max(1.0, ToneFadeSeconds * sampleRate);
  const double phaseStep = sampleRate > 0 ? tone.frequency / sampleRate : 0.0;
  for (int i = 0; i < frames; ++i) {
    const double target = tone.frame < length ? 1.0 : 0.0;
    tone.gain = target > tone.gain ? std::min(target, tone.gain + gainStep)
                                   : std::max(target, tone.gain - gainStep);
    float sample = 0.0f;
    if (tone.gain > 0.0) {
      sample = static_cast<float>(ToneAmplitude * tone.gain *
                                  std::sin(2.0 * std::numbers::pi * tone.phase));
      tone.phase += phaseStep;
      tone.phase -= std::floor(tone.phase);
    } else {
      tone.phase = 0.0;  // the next tone starts at a zero crossing
    }
    left[i] = sample;
    right[i] = sample;
    if (tone.frame < length) ++tone.frame;
  }
}

}  // namespace quavel
