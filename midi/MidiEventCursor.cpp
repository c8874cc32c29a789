#include "midi/MidiEventCursor.h"

#include <algorithm>

#include "midi/MidiBytes.h"

namespace quavel {
namespace {

constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kMetaTempo = 0x51;

}  // namespace

MidiEventCursor::MidiEventCursor(std::string_view file) {
  if (file.size() < 14 || file.substr(0, 4) != "MThd") return;
  const uint16_t announced = ReadBigEndian16(file, 10);
  division_ = static_cast<int16_t>(ReadBigEndian16(file, 12));
  if (division_ <= 0) return;
  valid_ = true;
  // The track chunks, found by their ids; chunks of other kinds are passed over by length.
  const size_t headerLength = std::max<uint32_t>(ReadBigEndian32(file, 4), 6);
  for (size_t pos = 8 + std::min(headerLength, file.size() - 8);
       chunks_.size() < announced && file.size() - pos >= 8;) {
    const std::string_view id = file.substr(pos, 4);
    const size_t length = std::min<size_t>(ReadBigEndian32(file, pos + 4), file.size() - pos - 8);
    if (id == "MTrk") chunks_.push_back({file.substr(pos + 8, length)});
    pos += 8 + length;
  }
  heap_.reserve(chunks_.size());
  for (size_t i = 0; i < chunks_.size(); ++i) {
    if (ReadDelta(chunks_[i])) PushChunk(static_cast<int>(i));
  }
}

bool MidiEventCursor::ReadDelta(Chunk& chunk) {
  if (chunk.pos >= chunk.data.size()) return false;
  bool ok = true;
  chunk.nextTick += ReadVarLen(chunk.data, chunk.pos, ok);
  return ok && chunk.pos < chunk.data.size();
}

// The heap holds chunk indices; the chunk with the earliest next event, and of two at the same
// tick the earlier chunk, is on top.
bool MidiEventCursor::Later(int a, int b) const {
  const uint64_t ta = chunks_[a].nextTick, tb = chunks_[b].nextTick;
  return ta != tb ? ta > tb : a > b;
}

void MidiEventCursor::PushChunk(int index) {
  heap_.push_back(index);
  std::push_heap(heap_.begin(), heap_.end(), [this](int a, int b) { return Later(a, b); });
}

int MidiEventCursor::PopChunk() {
  std::pop_heap(heap_.begin(), heap_.end(), [this](int a, int b) { return Later(a, b); });
  const int index = heap_.back();
  heap_.pop_back();
  return index;
}

bool MidiEventCursor::ReadEvent(Chunk& chunk, MidiFileEvent& event, bool& ended) {
  const std::string_view data = chunk.data;
  size_t& pos = chunk.pos;
  auto has = [&](size_t n) { return data.size() - pos >= n; };
  uint8_t status = static_cast<uint8_t>(data[pos]);
  if (status < 0x80) {
    if (chunk.running == 0) {  // a data byte without a status to belong to
      ++pos;
      return false;
    }
    status = chunk.running;  // the byte is the event's first data byte
  } else {
    ++pos;
  }
  event.status = status;
  event.data1 = event.data2 = 0;
  event.body = {};
  bool ok = true;
  if (status == 0xFF) {
    if (!has(1)) return ended = true, false;
    event.data1 = static_cast<uint8_t>(data[pos++]);
    const uint32_t length = ReadVarLen(data, pos, ok);
    if (!ok || !has(length)) return ended = true, false;
    event.body = data.substr(pos, length);
    pos += length;
    ended = event.data1 == kMetaEndOfTrack;
    // Meta and SysEx events leave the running status alone.
    return true;
  }
  if (status == 0xF0 || status == 0xF7) {
    const uint32_t length = ReadVarLen(data, pos, ok);
    if (!ok || !has(length)) return ended = true, false;
    event.body = data.substr(pos, length);
    pos += length;
    return true;
  }
  if (status > 0xF0) {
    // System common and real-time messages have no place in a file: passed over with the data
    // bytes they take on a MIDI cable.
    size_t dataBytes = status == 0xF2 ? 2 : (status == 0xF1 || status == 0xF3) ? 1 : 0;
    while (dataBytes-- > 0 && has(1) && static_cast<uint8_t>(data[pos]) < 0x80) ++pos;
    return false;
  }
  const uint8_t kind = status & 0xF0;
  const size_t dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
  if (!has(dataBytes)) return ended = true, false;
  event.data1 = static_cast<uint8_t>(data[pos]) & 0x7F;
  event.data2 = dataBytes == 2 ? static_cast<uint8_t>(data[pos + 1]) & 0x7F : 0;
  pos += dataBytes;
  chunk.running = status;
  return true;
}

bool MidiEventCursor::Next(MidiFileEvent& event) {
  while (!heap_.empty()) {
    const int index = PopChunk();
    Chunk& chunk = chunks_[index];
    bool ended = false;
    const bool made = ReadEvent(chunk, event, ended);
    const uint64_t tick = chunk.nextTick;
    if (!ended && ReadDelta(chunk)) PushChunk(index);
    if (!made) continue;
    event.tick = tick;
    event.chunk = index;
    return true;
  }
  return false;
}

std::optional<uint32_t> TempoChange(const MidiFileEvent& event) {
  if (event.status != 0xFF || event.data1 != kMetaTempo || event.body.size() < 3) return {};
  return (uint32_t{static_cast<uint8_t>(event.body[0])} << 16) |
         (uint32_t{static_cast<uint8_t>(event.body[1])} << 8) | static_cast<uint8_t>(event.body[2]);
}

}  // namespace quavel
