#include "midi/WavFileWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quavel {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr long kHeaderBytes = 44;
// Frames converted at once before they go to the file.
constexpr size_t kChunkFrames = 4096;

void PutLittleEndian(unsigned char* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

int16_t PcmFromFloat(float sample) {
  // libsndfile scales to 32 bits, rounds to the nearest integer and keeps the upper 16 bits,
  // which rounds down to the 16-bit step.
  const float scaled = sample * 2147483648.0f;
  if (std::isnan(scaled)) return 0;
  if (scaled >= 2147483647.0) return std::numeric_limits<int16_t>::max();
  if (scaled <= -2147483648.0) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(std::lrint(scaled) >> 16);
}

WavFileWriter::WavFileWriter(const std::string& path, int sampleRate) : sampleRate_(sampleRate) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_) ok_ = WriteHeader();  // sizes 0 until the file is finished
}

WavFileWriter::~WavFileWriter() {
  if (file_) std::fclose(file_);
}

bool WavFileWriter::WriteHeader() {
  const auto data = static_cast<uint32_t>(dataBytes_);
  unsigned char header[kHeaderBytes];
  auto put = [&](int at, const char* text) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<unsigned char>(text[i]);
  };
  put(0, "RIFF");
  PutLittleEndian(header + 4, data + kHeaderBytes - 8, 4);
  put(8, "WAVE");
  put(12, "fmt ");
  PutLittleEndian(header + 16, 16, 4);  // size of the format chunk
  PutLittleEndian(header + 20, 1, 2);   // integer PCM
  PutLittleEndian(header + 22, kChannels, 2);
  PutLittleEndian(header + 24, static_cast<uint32_t>(sampleRate_), 4);
  PutLittleEndian(header + 28, static_cast<uint32_t>(sampleRate_) * kChannels * kBytesPerSample, 4);
  PutLittleEndian(header + 32, kChannels * kBytesPerSample, 2);
  PutLittleEndian(header + 34, 8 * kBytesPerSample, 2);
  put(36, "data");
  PutLittleEndian(header + 40, data, 4);
  return std::fseek(file_, 0, SEEK_SET) == 0 &&
         std::fwrite(header, 1, sizeof header, file_) == sizeof header;
}

bool WavFileWriter::Write(const float* interleaved, size_t frames) {
  if (!ok()) return false;
  // The sizes in the header are 32 bits wide: a longer file cannot be a WAV file.
  const uint64_t bytes = uint64_t{frames} * kChannels * kBytesPerSample;
  if (dataBytes_ + bytes > std::numeric_limits<uint32_t>::max() - kHeaderBytes) {
    return ok_ = false;
  }
  unsigned char out[kChunkFrames * kChannels * kBytesPerSample];
  while (frames > 0) {
    const size_t n = std::min(frames, kChunkFrames);
    for (size_t i = 0; i < n * kChannels; ++i) {
      PutLittleEndian(out + kBytesPerSample * i,
                      static_cast<uint16_t>(PcmFromFloat(interleaved[i])), kBytesPerSample);
    }
    const size_t size = n * kChannels * kBytesPerSample;
    if (std::fwrite(out, 1, size, file_) != size) return ok_ = false;
    interleaved += n * kChannels;
    frames -= n;
  }
  dataBytes_ += bytes;
  return true;
}

bool WavFileWriter::Finish() {
  if (!file_) return false;
  bool done = ok_ && WriteHeader() && std::fflush(file_) == 0;
  done = std::fclose(file_) == 0 && done;
  file_ = nullptr;
  return ok_ = done;
}

}  // namespace quavel
