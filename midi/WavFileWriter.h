// Writes a 16-bit stereo PCM WAV file while it is being made, block by block, so the samples
// never gather in memory; the header's sizes are filled in when the file is finished. The file
// is laid out as FluidSynth's file renderer writes it through libsndfile: a 44-byte header (RIFF,
// "fmt " of 16 bytes, "data") and little-endian samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace quavel {

// A float sample (full scale -1..1) as a 16-bit sample the way libsndfile converts with
// clipping on: scaled by 32768 and rounded down, out-of-range values held at the limits.
int16_t PcmFromFloat(float sample);

class WavFileWriter {
 public:
  WavFileWriter(const std::string& path, int sampleRate);
  ~WavFileWriter();  // closes an unfinished file as it is
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;

  // False when the file could not be made or a write failed.
  bool ok() const { return file_ != nullptr && ok_; }
  // Appends `frames` frames of interleaved left/right samples.
  bool Write(const float* interleaved, size_t frames);
  // Writes the sizes into the header and closes the file; false when anything failed.
  bool Finish();

 private:
  bool WriteHeader();

  std::FILE* file_ = nullptr;
  bool ok_ = true;
  int sampleRate_;
  uint64_t dataBytes_ = 0;
};

}  // namespace quavel
