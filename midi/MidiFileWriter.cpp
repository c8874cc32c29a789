#include "MidiFileWriter.h"

#include <algorithm>
#include <fstream>

#include "AtomicFile.h"
#include "MidiBytes.h"

namespace quavel {

const char* const MidiBanner =
    "Quavel 1.0 for Linux, the song editor by the Quavel developers, (c) 2026: this Standard "
    "MIDI File was written by Quavel.";

namespace {

constexpr int kTicksPerUnit = 12;
constexpr int kMaxDataByte = 127;

// Builds the events of one track; the running bar start `barStart` is in 64ths.
class TrackEventBuilder {
 public:
  explicit TrackEventBuilder(int channel) : channel_(static_cast<uint8_t>(channel)) {}

  void AddBarHeader(const Bar& bar, int64_t barStart) {
    Add(barStart, MidiEventTempo, bar.tempo, 0);
    Add(barStart, MidiEventTimeSignature, bar.numerator, bar.denominator);
  }

  void AddNotes(const Bar& bar, int64_t barStart) {
    // Velocities are data bytes: bar volumes above 127 play at full velocity.
    const auto velocity = static_cast<uint8_t>(std::min<int>(bar.volume, kMaxDataByte));
    for (const Note& note : ListOrder(bar.notes)) {
      if (note.attributes & NoteRest) continue;
      const int key = note.pitch + 12;
      int64_t start = barStart + note.position;
      if (note.attributes & (NoteTrill | NoteWholeToneTrill)) {
        const int upper = key + ((note.attributes & NoteTrill) ? 1 : 2);
        if (upper > kMaxDataByte) continue;  // no valid key for this note
        for (int i = 0; i < note.duration / 4; ++i) {
          AddNote(start, start + 2, key, velocity);
          AddNote(start + 2, start + 4, upper, velocity);
          start += 4;
        }
        continue;
      }
      if (key > kMaxDataByte) continue;
      int64_t end = start + note.duration;
      if (note.attributes & NoteStaccato) --end;
      if (note.attributes & NoteLegato) ++end;
      AddNote(start, end, key, velocity);
    }
  }

  MidiEventList Take() { return std::move(events_); }

 private:
  void AddNote(int64_t on, int64_t off, int key, uint8_t velocity) {
    Add(on, static_cast<uint8_t>(0x90 + channel_), static_cast<uint8_t>(key), velocity);
    Add(off, static_cast<uint8_t>(0x80 + channel_), static_cast<uint8_t>(key), velocity);
  }

  void Add(int64_t unitTime, uint8_t kind, uint8_t data1, uint8_t data2) {
    // A note placed before the song's start (a negative position in the first bar) sounds at
    // its start: a file cannot hold negative times.
    const int64_t ticks = std::clamp<int64_t>(unitTime * kTicksPerUnit, 0, INT32_MAX);
    InsertEventByTime(events_, {static_cast<int32_t>(ticks), kind, data1, data2});
  }

  uint8_t channel_;
  MidiEventList events_;
};

uint8_t Log2Denominator(unsigned denominator) {
  uint8_t exponent = 0;
  while (denominator > 1) {
    denominator >>= 1;
    ++exponent;
  }
  return exponent;
}

void WriteEvent(std::string& data, const MidiEvent& event) {
  if (event.kind == MidiEventTempo) {
    // Tempos below 4 beats per minute would not fit three bytes; 0 would divide by zero.
    const uint32_t micros =
        event.data1 == 0 ? 0xFFFFFFu : static_cast<uint32_t>(60000000.0 / event.data1);
    const uint32_t value = std::min<uint32_t>(micros, 0xFFFFFF);
    data += "\xFF\x51\x03";
    data += static_cast<char>((value >> 16) & 0xFF);
    data += static_cast<char>((value >> 8) & 0xFF);
    data += static_cast<char>(value & 0xFF);
  } else if (event.kind == MidiEventTimeSignature) {
    data += "\xFF\x58\x04";
    data += static_cast<char>(event.data1);
    data += static_cast<char>(Log2Denominator(event.data2));
    data += "\x24\x08";
  } else {
    data += static_cast<char>(event.kind);
    data += static_cast<char>(event.data1);
    data += static_cast<char>(event.data2);
  }
}

void AppendChunk(std::string& file, const std::string& data) {
  file += "MTrk";
  WriteBigEndian32(file, static_cast<uint32_t>(data.size()));
  file += data;
}

std::string ConductorTrack(const Song& song) {
  std::string data;
  WriteMetaText(data, 0x02, MidiBanner);
  WriteMetaText(data, 0x02, song.info.text);
  data.append("\x00\xFF\x58\x04\x04\x02\x18\x08", 8);
  data.append("\x00\xFF\x51\x03\x08\x2C\xA2", 7);
  data.append("\x00\xFF\x59\x02\x00\x00", 6);
  data.append("\x00\xFF\x2F\x00", 4);
  return data;
}

bool FileExists(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

}  // namespace

void InsertEventByTime(MidiEventList& list, const MidiEvent& event) {
  // Events arrive nearly in time order, so the place is found from the back.
  auto place = list.end();
  while (place != list.begin() && std::prev(place)->time > event.time) --place;
  list.insert(place, event);
}

MidiEventList BuildTrackEvents(const Song& song, int track) {
  auto lock = song.Lock();
  const auto& bars = song.tracks[track].bars;
  TrackEventBuilder builder(track);
  int64_t barStart = 0;
  for (size_t i = 0; i < bars.size(); ++i) {
    const Bar& bar = *bars[i];
    builder.AddBarHeader(bar, barStart);
    if (bar.flags & BarRepeatStart) {
      // The first time through the repeated section; the loop below plays it the second time.
      for (size_t j = i; j < bars.size(); ++j) {
        builder.AddNotes(*bars[j], barStart);
        barStart += bars[j]->length;
        if (bars[j]->flags & BarRepeatEnd) break;
      }
    }
    builder.AddNotes(bar, barStart);
    barStart += bar.length;
  }
  return builder.Take();
}

void WriteTrackChunk(const Song& song, std::string& file, int track) {
  auto lock = song.Lock();
  const Track& t = song.tracks[track];
  const MidiEventList events = BuildTrackEvents(song, track);
  std::string data;
  data.reserve(64 + t.name.size() + events.size() * 8);
  data.append("\x00\xFF\x21\x01\x01", 5);
  WriteMetaText(data, 0x03, t.name);
  // Entries of 128 and above (the percussion list) are no program numbers.
  if (t.instrument <= kMaxDataByte) {
    data += '\0';
    data += static_cast<char>(0xC0 + track);
    data += static_cast<char>(t.instrument);
  }
  int32_t previous = 0;
  for (const MidiEvent& event : events) {
    WriteVarLen(data, static_cast<uint32_t>(event.time - previous));
    previous = event.time;
    WriteEvent(data, event);
  }
  data.append("\x00\xFF\x2F\x00", 4);
  AppendChunk(file, data);
}

std::string EncodeMidiFile(const Song& song) {
  auto lock = song.Lock();
  int chunks = 1;
  for (const Track& t : song.tracks) chunks += t.bars.empty() ? 0 : 1;
  std::string file = "MThd";
  WriteBigEndian32(file, 6);
  WriteBigEndian16(file, 1);
  WriteBigEndian16(file, static_cast<uint16_t>(chunks));
  WriteBigEndian16(file, MidiDivision);
  AppendChunk(file, ConductorTrack(song));
  for (int i = 0; i < TrackCount; ++i) {
    if (!song.tracks[i].bars.empty()) WriteTrackChunk(song, file, i);
  }
  return file;
}

MidiExportResult ExportMidiFile(const Song& song, std::string& fileName, EditorUi& ui) {
  if (fileName.find('.') == std::string::npos) fileName += ".MID";
  if (FileExists(fileName) && !ui.AskYesNo(MsgExportTitle, MsgExportOverwrite)) {
    return MidiExportResult::Declined;
  }
  const std::string bytes = EncodeMidiFile(song);
  if (!WriteFileAtomically(fileName, bytes, nullptr)) {
    ui.ShowMessage(MsgExportFailed);
    return MidiExportResult::Failed;
  }
  return MidiExportResult::Written;
}

}  // namespace quavel
