#include "tests/midi/SmfBuilder.h"

#include <algorithm>

namespace quavel::test {
namespace {

void VarLen(std::string& out, uint64_t value) {
  char bytes[10];
  int n = 0;
  bytes[n++] = static_cast<char>(value & 0x7F);
  while ((value >>= 7) != 0) bytes[n++] = static_cast<char>(0x80 | (value & 0x7F));
  while (n > 0) out += bytes[--n];
}

void Big(std::string& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

ChunkBuilder& ChunkBuilder::Note(int64_t tick, int channel, int key, int64_t length, int velocity) {
  events_.push_back(
      {tick,
       2,
       events_.size(),
       {static_cast<char>(0x90 | channel), static_cast<char>(key), static_cast<char>(velocity)}});
  events_.push_back({tick + length,
                     1,
                     events_.size(),
                     {static_cast<char>(0x80 | channel), static_cast<char>(key), 0}});
  return *this;
}

ChunkBuilder& ChunkBuilder::Program(int64_t tick, int channel, int program) {
  events_.push_back(
      {tick, 0, events_.size(), {static_cast<char>(0xC0 | channel), static_cast<char>(program)}});
  return *this;
}

ChunkBuilder& ChunkBuilder::Meta(int64_t tick, int type, const std::string& data) {
  std::string bytes{'\xFF', static_cast<char>(type)};
  VarLen(bytes, data.size());
  events_.push_back({tick, 0, events_.size(), bytes + data});
  return *this;
}

std::string ChunkBuilder::Data() const {
  std::vector<Event> events = events_;
  std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.order < b.order;
  });
  std::string out;
  int64_t previous = 0;
  for (const Event& e : events) {
    VarLen(out, static_cast<uint64_t>(e.tick - previous));
    previous = e.tick;
    out += e.bytes;
  }
  out += std::string("\x00\xFF\x2F\x00", 4);
  return out;
}

std::string SmfOf(int division, const std::vector<ChunkBuilder>& chunks, int format) {
  std::string file = "MThd";
  Big(file, 6, 4);
  Big(file, static_cast<uint32_t>(format), 2);
  Big(file, static_cast<uint32_t>(chunks.size()), 2);
  Big(file, static_cast<uint32_t>(division), 2);
  for (const ChunkBuilder& chunk : chunks) {
    const std::string data = chunk.Data();
    file += "MTrk";
    Big(file, static_cast<uint32_t>(data.size()), 4);
    file += data;
  }
  return file;
}

}  // namespace quavel::test
