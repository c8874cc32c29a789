/*
 * Collects MIDI events as raw bytes with absolute ticks and turns them into a complete file image
 * in memory. Events may be added in any tick order: Data() sorts a copy and writes the gaps
 * between them, and SmfOf() puts a sized header before each chunk's result.
 */
#include "tests/midi/SmfBuilder.h"

#include <algorithm>

#include "midi/MidiBytes.h"

namespace quavel::test {

// The end is an event of its own at tick + length. The length must be above 0, or the note-off
// sorts ahead of its own note-on.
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
  WriteVarLen(bytes, static_cast<uint32_t>(data.size()));
  events_.push_back({tick, 0, events_.size(), bytes + data});
  return *this;
}

std::string ChunkBuilder::Data() const {
  std::vector<Event> events = events_;
  std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    if (a.rank != b.rank) return a.rank < b.rank;
    // std::sort is not stable, so the insertion number keeps equal events in call order.
    return a.order < b.order;
  });
  std::string out;
  int64_t previous = 0;
  for (const Event& e : events) {
    // Ticks 0, 48, 48 are written as deltas 0, 48, 0.
    WriteVarLen(out, static_cast<uint32_t>(e.tick - previous));
    previous = e.tick;
    out += e.bytes;
  }
  // The explicit size keeps the zero bytes, at the first of which a plain literal would end.
  out += std::string("\x00\xFF\x2F\x00", 4);
  return out;
}

std::string SmfOf(int division, const std::vector<ChunkBuilder>& chunks, int format) {
  std::string file = "MThd";
  WriteBigEndian32(file, 6);
  WriteBigEndian16(file, static_cast<uint16_t>(format));
  WriteBigEndian16(file, static_cast<uint16_t>(chunks.size()));
  WriteBigEndian16(file, static_cast<uint16_t>(division));
  for (const ChunkBuilder& chunk : chunks) {
    const std::string data = chunk.Data();
    file += "MTrk";
    WriteBigEndian32(file, static_cast<uint32_t>(data.size()));
    file += data;
  }
  return file;
}

}  // namespace quavel::test
