/*
 * Walks the chunks of a WAV file held in memory, averages the channels into one float track, and
 * measures that track by root mean square. FirstSound() slides Loudness() over the samples that
 * ReadWav() has filled in.
 */
#include "tests/midi/WavReader.h"

#include <cmath>
#include <cstdint>

#include "base/AtomicFile.h"

namespace quavel::test {
namespace {

uint32_t Le(const std::string& b, size_t pos, int bytes) {
  uint32_t v = 0;
  // Starts at the highest byte, so 44 AC becomes 0xAC44, which is 44100.
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[pos + i]);
  return v;
}

}  // namespace

bool ReadWav(const std::string& path, Wav& wav) {
  std::string b;
  if (!ReadWholeFile(path, b) || b.size() < 12 || b.compare(0, 4, "RIFF") != 0) return false;
  int bits = 0;
  for (size_t pos = 12; pos + 8 <= b.size();) {
    const std::string id = b.substr(pos, 4);
    const uint32_t length = Le(b, pos + 4, 4);
    const size_t body = pos + 8;
    // The format must come before the data: until it is read, bits is 0 and a data chunk is
    // skipped.
    if (id == "fmt " && body + 16 <= b.size()) {
      wav.channels = static_cast<int>(Le(b, body + 2, 2));
      wav.sampleRate = static_cast<int>(Le(b, body + 4, 4));
      bits = static_cast<int>(Le(b, body + 14, 2));
    } else if (id == "data" && bits == 16 && wav.channels > 0) {
      // A length that reaches past the end of the file is cut to the bytes present.
      const size_t end = std::min<size_t>(b.size(), body + length);
      for (size_t p = body; p + 2 * wav.channels <= end; p += 2 * wav.channels) {
        float sum = 0;
        for (int c = 0; c < wav.channels; ++c) {
          sum += static_cast<int16_t>(Le(b, p + 2 * c, 2)) / 32768.0f;
        }
        wav.mono.push_back(sum / wav.channels);
      }
      return true;
    }
    // Chunks are padded to even sizes, so a length of 5 advances by 6.
    pos = body + length + (length & 1);
  }
  return false;
}

double Loudness(const Wav& wav, double start, double seconds) {
  if (seconds <= 0.0) return 0.0;
  const auto first = static_cast<size_t>(std::max(0.0, start) * wav.sampleRate);
  const auto last =
      std::min(wav.mono.size(), first + static_cast<size_t>(seconds * wav.sampleRate));
  if (last <= first) return 0.0;
  double sum = 0;
  for (size_t i = first; i < last; ++i) sum += wav.mono[i] * wav.mono[i];
  return std::sqrt(sum / static_cast<double>(last - first));
}

double FirstSound(const Wav& wav, double from, double threshold) {
  const double window = 0.010;
  const double end = static_cast<double>(wav.mono.size()) / wav.sampleRate;
  // Returns the window's start, so the sound itself may begin up to 10 ms later.
  for (double t = from; t + window <= end; t += 0.001) {
    if (Loudness(wav, t, window) > threshold) return t;
  }
  return -1.0;
}

}  // namespace quavel::test
