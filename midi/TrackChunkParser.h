// Reads the events of one track chunk of a MIDI file: what the chunk says about itself (names,
// instruments, programs, tempos, key and time signatures, lyrics) into an ImportTrack, and its
// note-ons and note-offs to a callback. Used by the MIDI file reader only.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "midi/ImportedLook.h"
#include "midi/ImportedLyrics.h"
#include "midi/ImportedTempo.h"
#include "midi/InstrumentList.h"
#include "midi/MeterList.h"
#include "midi/MidiBytes.h"
#include "midi/MidiFileWriter.h"
#include "model/SongRecords.h"

namespace quavel::midi_chunk {

// A message of the import with its one number filled in ("%d").
inline std::string FormatCount(const char* text, int count) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, text, count);
  return buffer;
}

constexpr int32_t kMaxTime = INT32_MAX / 4;

constexpr std::array<int8_t, 16> MakeUnsetPrograms() {
  std::array<int8_t, 16> programs{};
  programs.fill(-1);
  return programs;
}

// What a track chunk says about itself besides its notes.
struct ImportTrack {
  std::vector<std::unique_ptr<Bar>> bars;
  std::string name;
  std::string firstName;  // the text of the chunk's first name event
  bool named = false;     // a name event was met
  int key = -1;           // key code of the chunk's first usable key signature
  PitchCounts pitches{};
  int namedInstrument = -1;  // entry matched by an instrument-name text
  int program = -1;          // the first program change outside the drum channel
  std::array<int8_t, 16> programs = MakeUnsetPrograms();  // the first program of each channel
  std::vector<TempoChange> tempos;
  std::vector<TimedText> lyrics;  // lyric events
  std::vector<TimedText> texts;   // text events, the lyrics of karaoke files
  bool karaokeHeader = false;     // a text event is a karaoke header line
  bool quavelBanner = false;      // the chunk carries the banner our own export writes
  bool hasNoteEvents = false;

  // The instrument list entry: the named one, else the program, else the first.
  uint8_t instrument() const {
    return static_cast<uint8_t>(namedInstrument >= 0 ? namedInstrument
                                : program >= 0       ? program
                                                     : 0);
  }
};

// Channel 10 carries drum kits: its program numbers name no instrument of the list.
constexpr uint8_t kDrumChannel = 9;

// Counts the time of a chunk in ticks and converts it to 64ths with the file's own division,
// rounded to the nearest 64th: 64ths = (16 × ticks + division / 2) ÷ division. The quotient is
// carried along with its remainder; each delta time's share is divided by multiplying with the
// division's inverse, which is exact for dividends below 2^32 (Lemire, Kaser and Kurz, "Faster
// remainder by direct computation", 2019): a delta time has at most 28 bits.
class TickClock {
 public:
  explicit TickClock(int division)
      : division_(static_cast<uint64_t>(division)),
        inverse_(division > 1 ? ~uint64_t{0} / static_cast<uint64_t>(division) + 1 : 0),
        remainder_(division_ / 2) {}
  // Moves on by `ticks` (below 2^28) and returns the time in 64ths.
  int32_t Advance(uint32_t ticks) {
    const uint64_t dividend = uint64_t{16} * ticks;
    uint64_t quotient = dividend;
    if (inverse_ != 0) {
      __extension__ using Wide = unsigned __int128;
      quotient = static_cast<uint64_t>((Wide{inverse_} * dividend) >> 64);
      remainder_ += dividend - quotient * division_;
    }
    if (remainder_ >= division_) {
      remainder_ -= division_;
      ++quotient;
    }
    quotient_ += quotient;
    return static_cast<int32_t>(std::min<uint64_t>(quotient_, kMaxTime));
  }

 private:
  uint64_t division_;
  uint64_t inverse_;  // ceil(2^64 / division); 0 for a division of 1
  uint64_t quotient_ = 0;
  uint64_t remainder_;
};

// Walks the events of one MTrk chunk and passes note-ons and note-offs to `onNote(time in
// 64ths, time in ticks, channel, isOff, key, velocity)`. With `track` and `meters` given it also
// takes names, instruments, programs, tempos, key and time signatures and notes whether there are
// note events. Returns false when an event runs past the end of the chunk.
//
// Channel messages, nearly all of a file, take the short way through the loop; meta, SysEx and
// system events go through the byte-wise readers.
template <typename OnNote>
bool ParseTrackChunk(std::string_view data, int division, ImportTrack* track, MeterList* meters,
                     OnNote&& onNote) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(data.data());
  const unsigned char* const end = begin + data.size();
  const unsigned char* p = begin;
  TickClock clock(division);
  int32_t now = 0;
  int64_t ticks = 0;
  uint8_t running = 0;
  bool noteEvents = false;
  auto finish = [&](bool complete) {
    if (track && noteEvents) track->hasNoteEvents = true;
    return complete;
  };
  while (p != end) {
    // The short way: note events with a one-byte delta time, their status given or running,
    // while the chunk certainly holds them. Whatever else comes goes the long way below,
    // which reads the same event again from its start.
    while (end - p >= 4) {
      const unsigned delta = p[0];
      if (delta >= 0x80) break;
      uint8_t status = p[1];
      const unsigned char* at = p + 2;  // the event's data bytes
      if (status < 0x80) {
        status = running;
        at = p + 1;
      }
      if ((status & 0xE0) != 0x80) break;  // no note-on or note-off (or no running status)
      if (delta != 0) now = clock.Advance(delta), ticks += delta;
      noteEvents = true;
      onNote(now, ticks, status & 0x0F, status < 0x90 || at[1] == 0, at[0], at[1]);
      running = status;
      p = at + 2;
    }
    if (p == end) break;

    // The delta time: a variable-length quantity of at most four bytes; most take one.
    uint32_t delta = *p++;
    if (delta >= 0x80) {
      delta &= 0x7F;
      for (int i = 1; i < 4; ++i) {
        if (p == end) return finish(false);
        const unsigned char byte = *p++;
        delta = (delta << 7) | (byte & 0x7Fu);
        if (byte < 0x80) break;
      }
    }
    if (delta != 0) now = clock.Advance(delta), ticks += delta;
    if (p == end) return finish(false);
    uint8_t status = *p;
    if (status < 0x80) {
      if (running == 0) {  // a data byte without a status to belong to
        ++p;
        continue;
      }
      status = running;  // the byte is the event's first data byte
    } else {
      ++p;
    }

    if (status < 0xF0) {
      const uint8_t kind = status & 0xF0;
      if (kind == 0x90 || kind == 0x80) {
        if (end - p < 2) return finish(false);
        noteEvents = true;
        onNote(now, ticks, status & 0x0F, kind == 0x80 || p[1] == 0, p[0], p[1]);
        p += 2;
      } else {
        const ptrdiff_t dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (end - p < dataBytes) return finish(false);
        if (kind == 0xC0 && track) {
          const int channel = status & 0x0F;
          if (track->program < 0 && channel != kDrumChannel) track->program = p[0] & 0x7F;
          if (track->programs[channel] < 0)
            track->programs[channel] = static_cast<int8_t>(p[0] & 0x7F);
        }
        p += dataBytes;
      }
      running = status;
      continue;
    }

    size_t pos = static_cast<size_t>(p - begin);
    bool ok = true;
    auto has = [&](size_t n) { return data.size() - pos >= n; };
    if (status == 0xFF) {
      if (!has(1)) return finish(false);
      const auto type = static_cast<uint8_t>(data[pos++]);
      uint32_t length;
      if (has(1) && static_cast<uint8_t>(data[pos]) < 0x80) {
        length = static_cast<uint8_t>(data[pos++]);  // a length of one byte, as nearly always
      } else {
        length = ReadVarLen(data, pos, ok);
      }
      if (!ok || !has(length)) return finish(false);
      const std::string_view body = data.substr(pos, length);
      pos += length;
      if (type == 0x2F) return finish(true);
      if (track) {
        if (type == 0x03) {
          track->name = std::string(body.substr(0, body.find('\0')));
          if (!track->named) track->firstName = std::string(body);
          track->named = true;
        } else if (type == 0x59 && length >= 1 && track->key < 0) {
          track->key = KeyForSignature(static_cast<int8_t>(body[0]));
        } else if (type == 0x04) {
          const int index = FindInstrument(body.substr(0, body.find('\0')));
          if (index >= 0) track->namedInstrument = index;
        } else if (type == 0x51 && length >= 3) {
          const uint32_t micros = static_cast<uint32_t>(static_cast<uint8_t>(body[0])) << 16 |
                                  static_cast<uint32_t>(static_cast<uint8_t>(body[1])) << 8 |
                                  static_cast<uint8_t>(body[2]);
          if (micros != 0) track->tempos.push_back({now, micros});
        } else if (type == 0x05) {
          track->lyrics.push_back({now, std::string(body)});
        } else if (type == 0x01) {
          track->texts.push_back({now, std::string(body)});
          track->karaokeHeader = track->karaokeHeader || IsKaraokeHeader(body);
        } else if (type == 0x02 && body == MidiBanner) {
          track->quavelBanner = true;
        } else if (type == 0x58 && length >= 2) {
          const auto exponent = static_cast<uint8_t>(body[1]);
          const int denominator = exponent <= 6 ? 1 << exponent : 0;  // 0: no meter a bar holds
          meters->AddMeterChange(now, static_cast<uint8_t>(body[0]), denominator);
        }
      }
      // Meta and SysEx events leave the running status alone: files that go on with data bytes
      // after them mean the channel status before.
    } else if (status == 0xF0 || status == 0xF7) {
      const uint32_t length = ReadVarLen(data, pos, ok);
      if (!ok || !has(length)) return finish(false);
      pos += length;
    } else {
      // System common and real-time messages have no place in a file: passed over with the
      // data bytes they take on a MIDI cable.
      size_t dataBytes = status == 0xF2 ? 2 : (status == 0xF1 || status == 0xF3) ? 1 : 0;
      while (dataBytes-- > 0 && has(1) && static_cast<uint8_t>(data[pos]) < 0x80) ++pos;
    }
    p = begin + pos;
  }
  return finish(true);
}

}  // namespace quavel::midi_chunk
