#include "midi/MidiFileWriter.h"

#include <algorithm>
#include <fstream>

#include "base/AtomicFile.h"
#include "midi/MidiBytes.h"
#include "midi/PlayedBars.h"

namespace quavel {

const char* const MidiBanner =
    "Quavel 1.0 for Linux, the song editor by the Quavel developers, (c) 2026: this Standard "
    "MIDI File was written by Quavel.";

namespace {

constexpr int kTicksPerUnit = 12;
constexpr int kMaxDataByte = 127;

// Where an event stands among the events of its tick: the notes that end there are silenced
// before the bar's tempo and meter change and before the notes that start there, so a note
// repeated on the same key is not cut by the end of the one before. A note that ends where it
// starts (a staccato 64th) ends right after its own start.
enum class TickRank : uint8_t { EndingNote, BarHeader, StartingNote, EmptyNoteEnd };

// Builds the events of one track; the running bar start `barStart` is in 64ths.
class TrackEventBuilder {
 public:
  TrackEventBuilder(int channel, size_t expectedEvents) : channel_(static_cast<uint8_t>(channel)) {
    events_.reserve(expectedEvents);
  }

  void AddBarHeader(const Bar& bar, int64_t barStart) {
    Add(Ticks(barStart), TickRank::BarHeader, MidiEventTempo, bar.tempo, 0);
    Add(Ticks(barStart), TickRank::BarHeader, MidiEventTimeSignature, bar.numerator,
        bar.denominator);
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
      if (note.attributes & NoteLegato) {
        AddNote(start, end + 1, key, velocity);
        legatoEnds_.push_back(events_.size() - 1);
        continue;
      }
      AddNote(start, end, key, velocity);
    }
  }

  // The events in time order; within a tick by rank, notes of one rank by key and velocity,
  // bar headers in the order they were made. So the file depends on what the notes are, not
  // on the order in which a bar happens to hold them.
  //
  // A legato note sounds into the next note, but a synthesizer's note-off ends every sound of
  // its key: held into the next note of its own pitch (a tie) it would silence that note. Such
  // a note ends where the next one starts, just before it.
  MidiEventList Take() {
    if (!legatoEnds_.empty()) EndTiesBeforeTheirNextNote();
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Ranked& a, const Ranked& b) { return a.order < b.order; });
    MidiEventList list;
    list.reserve(events_.size());
    for (const Ranked& r : events_) list.push_back(r.event);
    events_.clear();
    return list;
  }

 private:
  struct Ranked {
    uint64_t order;  // tick, rank, key, velocity (0 for bar headers), most significant first
    MidiEvent event;
  };

  // A note placed before the song's start (a negative position in the first bar) sounds at its
  // start: a file cannot hold negative times.
  static int32_t Ticks(int64_t unitTime) {
    return static_cast<int32_t>(std::clamp<int64_t>(unitTime * kTicksPerUnit, 0, INT32_MAX));
  }

  void EndTiesBeforeTheirNextNote() {
    std::vector<uint64_t> starts;  // tick and key of every note-on
    for (const Ranked& r : events_) {
      if ((r.event.kind & 0xF0) == 0x90)
        starts.push_back(uint64_t{static_cast<uint32_t>(r.event.time)} << 8 | r.event.data1);
    }
    std::sort(starts.begin(), starts.end());
    for (size_t index : legatoEnds_) {
      Ranked& off = events_[index];
      const int32_t nominal = off.event.time - kTicksPerUnit;
      if (nominal < 0) continue;
      const uint64_t wanted = uint64_t{static_cast<uint32_t>(nominal)} << 8 | off.event.data1;
      if (!std::binary_search(starts.begin(), starts.end(), wanted)) continue;
      off.event.time = nominal;
      off.order = uint64_t{static_cast<uint32_t>(nominal)} << 32 |
                  uint64_t{static_cast<uint8_t>(TickRank::EndingNote)} << 16 |
                  uint64_t{off.event.data1} << 8 | off.event.data2;
    }
    legatoEnds_.clear();
  }

  void AddNote(int64_t on, int64_t off, int key, uint8_t velocity) {
    const int32_t onTick = Ticks(on);
    // A note-off never comes before its own note-on (a staccato note of no length).
    const int32_t offTick = std::max(Ticks(off), onTick);
    const auto k = static_cast<uint8_t>(key);
    Add(onTick, TickRank::StartingNote, static_cast<uint8_t>(0x90 + channel_), k, velocity);
    Add(offTick, offTick == onTick ? TickRank::EmptyNoteEnd : TickRank::EndingNote,
        static_cast<uint8_t>(0x80 + channel_), k, velocity);
  }

  void Add(int32_t tick, TickRank rank, uint8_t kind, uint8_t data1, uint8_t data2) {
    uint64_t order =
        uint64_t{static_cast<uint32_t>(tick)} << 32 | uint64_t{static_cast<uint8_t>(rank)} << 16;
    if (rank != TickRank::BarHeader) order |= uint64_t{data1} << 8 | data2;
    events_.push_back({order, {tick, kind, data1, data2}});
  }

  uint8_t channel_;
  std::vector<Ranked> events_;
  std::vector<size_t> legatoEnds_;  // the note-offs of legato notes among `events_`
};

uint8_t Log2Denominator(unsigned denominator) {
  uint8_t exponent = 0;
  while (denominator > 1) {
    denominator >>= 1;
    ++exponent;
  }
  return exponent;
}

// Writes the delta time and the event at `out`; returns the end. Takes at most 11 bytes.
char* WriteEvent(char* out, uint32_t delta, const MidiEvent& event) {
  std::string varLen;
  if (delta < 0x80) {
    *out++ = static_cast<char>(delta);
  } else {
    WriteVarLen(varLen, delta);
    for (char c : varLen) *out++ = c;
  }
  if (event.kind == MidiEventTempo) {
    const uint32_t value = MidiTempoMicros(event.data1);
    *out++ = '\xFF';
    *out++ = '\x51';
    *out++ = '\x03';
    *out++ = static_cast<char>((value >> 16) & 0xFF);
    *out++ = static_cast<char>((value >> 8) & 0xFF);
    *out++ = static_cast<char>(value & 0xFF);
  } else if (event.kind == MidiEventTimeSignature) {
    *out++ = '\xFF';
    *out++ = '\x58';
    *out++ = '\x04';
    *out++ = static_cast<char>(event.data1);
    *out++ = static_cast<char>(Log2Denominator(event.data2));
    *out++ = '\x24';
    *out++ = '\x08';
  } else {
    *out++ = static_cast<char>(event.kind);
    *out++ = static_cast<char>(event.data1);
    *out++ = static_cast<char>(event.data2);
  }
  return out;
}

void AppendChunk(std::string& file, const std::string& data) {
  file += "MTrk";
  WriteBigEndian32(file, static_cast<uint32_t>(data.size()));
  file += data;
}

// The first bar of the song: that of the first track that has bars.
const Bar* FirstBar(const Song& song) {
  for (const Track& t : song.tracks) {
    if (!t.bars.empty()) return t.bars.front().get();
  }
  return nullptr;
}

std::string ConductorTrack(const Song& song) {
  std::string data;
  WriteMetaText(data, 0x02, MidiBanner);
  WriteMetaText(data, 0x02, song.info.text.ToUtf8());
  // The meter and tempo of the first bar; a song without bars has 4/4 at 112.
  const Bar* first = FirstBar(song);
  data.append("\x00\xFF\x58\x04", 4);
  data += static_cast<char>(first ? first->numerator : 4);
  data += static_cast<char>(Log2Denominator(first ? first->denominator : 4));
  data.append("\x18\x08", 2);
  const uint32_t tempo = MidiTempoMicros(first ? first->tempo : 112);
  data.append("\x00\xFF\x51\x03", 4);
  for (int shift : {16, 8, 0}) data += static_cast<char>((tempo >> shift) & 0xFF);
  data.append("\x00\xFF\x59\x02", 4);
  data += static_cast<char>(SharpsOrFlatsOfKey(song.info.key));
  data += '\0';  // major
  data.append("\x00\xFF\x2F\x00", 4);
  return data;
}

bool FileExists(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

}  // namespace

int SharpsOrFlatsOfKey(int key) {
  if (key < 0 || key > 11) return 0;  // no key the song can hold: C major
  // The key codes run round the circle of fifths from C: G is 1 sharp, F (11) is 1 flat.
  return key <= 6 ? key : key - 12;
}

uint32_t MidiTempoMicros(int beatsPerMinute) {
  // Tempos below 4 beats per minute would not fit three bytes; 0 would divide by zero.
  if (beatsPerMinute <= 0) return 0xFFFFFF;
  return std::min<uint32_t>(static_cast<uint32_t>(60000000.0 / beatsPerMinute), 0xFFFFFF);
}

MidiEventList BuildTrackEvents(const Song& song, int track) {
  auto lock = song.Lock();
  const Track& t = song.tracks[track];
  size_t expected = 0;
  for (const auto& bar : t.bars) expected += 2 + 2 * bar->notes.size();
  TrackEventBuilder builder(track, expected);
  for (const PlayedBar& played : PlayedBarOrder(t)) {
    const Bar& bar = *t.bars[played.index];
    if (played.header) builder.AddBarHeader(bar, played.start);
    builder.AddNotes(bar, played.start);
  }
  return builder.Take();
}

void WriteTrackChunk(const Song& song, std::string& file, int track) {
  auto lock = song.Lock();
  const Track& t = song.tracks[track];
  const MidiEventList events = BuildTrackEvents(song, track);
  // The chunk is assembled in place behind its header; the length is filled in at the end.
  const size_t header = file.size();
  file += "MTrk";
  WriteBigEndian32(file, 0);
  file.append("\x00\xFF\x21\x01\x01", 5);
  WriteMetaText(file, 0x03, t.name.ToUtf8());
  // Entries of 128 and above (the percussion list) are no program numbers.
  if (t.instrument <= kMaxDataByte) {
    file += '\0';
    file += static_cast<char>(0xC0 + track);
    file += static_cast<char>(t.instrument);
  }
  const size_t start = file.size();
  file.resize(start + events.size() * 11);
  char* out = file.data() + start;
  int32_t previous = 0;
  for (const MidiEvent& event : events) {
    out = WriteEvent(out, static_cast<uint32_t>(event.time - previous), event);
    previous = event.time;
  }
  file.resize(static_cast<size_t>(out - file.data()));
  file.append("\x00\xFF\x2F\x00", 4);
  const auto length = static_cast<uint32_t>(file.size() - header - 8);
  for (int i = 0; i < 4; ++i) file[header + 4 + i] = static_cast<char>(length >> (24 - 8 * i));
}

std::string EncodeMidiFile(const Song& song) {
  auto lock = song.Lock();
  int chunks = 1;
  for (const Track& t : song.tracks) chunks += t.bars.empty() ? 0 : 1;
  size_t expected = 512;
  for (const Track& t : song.tracks) {
    for (const auto& bar : t.bars) expected += 16 + 8 * bar->notes.size();
  }
  std::string file;
  file.reserve(expected);
  file = "MThd";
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
