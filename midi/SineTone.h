// The samples of a short sine tone, rendered block by block: a ~5 ms fade in, the full level
// for the asked duration, a ~5 ms fade out, silence after. Plain code without audio, so the
// audio callback stays small and the samples can be checked in tests.
#pragma once

namespace quavel {

inline constexpr float ToneAmplitude = 0.2f;
inline constexpr double ToneFadeSeconds = 0.005;

// What the renderer keeps between blocks. Owned by the thread that renders.
struct ToneState {
  int frequency = 0;     // Hz
  int milliseconds = 0;  // how long the tone holds its full level
  long long frame = 0;   // frames rendered since the tone started (up to its length)
  double phase = 0.0;    // of the sine, in cycles [0, 1)
  double gain = 0.0;     // the fade envelope now, 0 .. 1

  // Starts a tone, replacing the one sounding. The sine and the envelope go on from where they
  // are, so the change does not click. A frequency or duration of zero or less fades to silence.
  void Start(int toneFrequency, int toneMilliseconds);
};

// Writes the next `frames` samples of the tone to both channels (which may be the same buffer).
void RenderTone(ToneState& tone, float* left, float* right, int frames, double sampleRate);

}  // namespace quavel
