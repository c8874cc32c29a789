// Reads the 16-bit PCM WAV files FluidSynth writes and measures loudness over time.
#pragma once

#include <string>
#include <vector>

namespace quavel::test {

struct Wav {
  int channels = 0;
  int sampleRate = 0;
  std::vector<float> mono;  // mixed channels, -1..1
};

// False when the file is missing or no 16-bit PCM WAV.
bool ReadWav(const std::string& path, Wav& wav);

// Root mean square of `seconds` from `start` seconds on.
double Loudness(const Wav& wav, double start, double seconds);

// The first time (seconds) from `from` on at which a 10 ms window is louder than `threshold`;
// -1 when there is none.
double FirstSound(const Wav& wav, double from, double threshold);

}  // namespace quavel::test
