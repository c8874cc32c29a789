// Walks the events of a Standard MIDI File in play order: all track chunks merged by time.
// Reads straight from the file's bytes with one small cursor per chunk, so its memory does not
// grow with the length of the music. Runs on the caller's thread; the bytes must outlive it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quavel {

struct MidiFileEvent {
  uint64_t tick = 0;      // from the start of the file, in the file's ticks
  int chunk = 0;          // index of the track chunk it came from
  uint8_t status = 0;     // 0x80..0xEF a channel message, 0xF0/0xF7 SysEx, 0xFF a meta event
  uint8_t data1 = 0;      // channel messages: first data byte; meta events: the meta type
  uint8_t data2 = 0;      // channel messages with two data bytes: the second
  std::string_view body;  // SysEx and meta events: the bytes after the length
};

class MidiEventCursor {
 public:
  // A file without a header, or whose time is not counted in ticks per quarter note (0 or SMPTE
  // frames), has no events (`valid` false).
  explicit MidiEventCursor(std::string_view file);

  bool valid() const { return valid_; }
  int division() const { return division_; }  // ticks per quarter note
  // The next event in play order; false after the last. Events at the same tick come in chunk
  // order, within a chunk in file order. Every chunk's end-of-track event is passed on, so the
  // last event marks where the music ends.
  bool Next(MidiFileEvent& event);

 private:
  struct Chunk {
    std::string_view data;
    size_t pos = 0;         // the next event's status byte (its delta time is read)
    uint64_t nextTick = 0;  // the next event's tick
    uint8_t running = 0;    // running status
  };
  // Reads the event at the chunk's position; false for bytes that make no event (passed over).
  bool ReadEvent(Chunk& chunk, MidiFileEvent& event, bool& ended);
  // Reads the delta time before the chunk's next event; false at the chunk's end.
  bool ReadDelta(Chunk& chunk);
  bool Later(int a, int b) const;
  void PushChunk(int index);
  int PopChunk();

  std::vector<Chunk> chunks_;
  std::vector<int> heap_;  // chunks with events left, the earliest (tick, index) first
  bool valid_ = false;
  int division_ = 0;
};

// The new tempo in microseconds per quarter note when the event is a tempo change.
std::optional<uint32_t> TempoChange(const MidiFileEvent& event);

}  // namespace quavel
