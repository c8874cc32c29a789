// Builds Standard MIDI Files for tests from timed events: notes with their length, program
// changes and meta events, in ticks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quavel::test {

class ChunkBuilder {
 public:
  ChunkBuilder& Note(int64_t tick, int channel, int key, int64_t length, int velocity = 90);
  ChunkBuilder& Program(int64_t tick, int channel, int program);
  ChunkBuilder& Meta(int64_t tick, int type, const std::string& data);
  ChunkBuilder& Name(const std::string& name) { return Meta(0, 0x03, name); }
  // The event data of the chunk, in time order (note-offs before note-ons at one tick).
  std::string Data() const;

 private:
  struct Event {
    int64_t tick;
    int rank;  // order within a tick: 0 meta and programs, 1 note-off, 2 note-on
    size_t order;
    std::string bytes;
  };
  std::vector<Event> events_;
};

// A format 1 file (format 0 with one chunk when asked) of the chunks' data.
std::string SmfOf(int division, const std::vector<ChunkBuilder>& chunks, int format = 1);

}  // namespace quavel::test
