#include "MidiFileReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "AtomicFile.h"
#include "InstrumentList.h"
#include "MeterList.h"
#include "MidiBytes.h"

namespace quavel {
namespace {

constexpr size_t kMaxNameBytes = 79;
constexpr int kUnfinishedNoteLength = 96;  // a note-on that no note-off ends: a dotted whole
constexpr int32_t kMaxTime = INT32_MAX / 4;

struct ImportNoteEvent {
  int32_t time = 0;  // 64ths
  bool off = false;
  uint8_t key = 0;
};

struct ImportTrack {
  std::vector<ImportNoteEvent> events;
  std::vector<std::unique_ptr<Bar>> bars;
  std::string name;
  uint8_t instrument = 0;
};

std::string FormatCount(const char* text, int count) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, text, count);
  return buffer;
}

// Converts absolute ticks to 64ths with the file's own division, rounded to the nearest 64th.
class TimeBase {
 public:
  explicit TimeBase(int64_t division) : division_(division) {}
  int32_t To64ths(int64_t ticks) const {
    ticks = std::min<int64_t>(ticks, int64_t{1} << 40);
    return static_cast<int32_t>(std::min<int64_t>((ticks * 16 + division_ / 2) / division_,
                                                    kMaxTime));
  }

 private:
  int64_t division_;
};

// Parses the events of one MTrk chunk into `track` and the meter changes into `meters`.
// Returns false when an event runs past the end of the chunk.
bool ParseTrackChunk(std::string_view data, const TimeBase& timeBase, ImportTrack& track,
                     MeterList& meters) {
  size_t pos = 0;
  int64_t ticks = 0;
  // The time in 64ths of `ticks`, worked out again only when the time moves.
  int64_t convertedTicks = 0;
  int32_t time = 0;
  auto now = [&] {
    if (ticks != convertedTicks) {
      convertedTicks = ticks;
      time = timeBase.To64ths(ticks);
    }
    return time;
  };
  track.events.reserve(track.events.size() + data.size() / 4);
  uint8_t running = 0;
  auto has = [&](size_t n) { return data.size() - pos >= n; };
  while (pos < data.size()) {
    bool ok = true;
    ticks += ReadVarLen(data, pos, ok);
    if (!ok || !has(1)) return false;
    uint8_t status = static_cast<uint8_t>(data[pos]);
    if (status < 0x80) {
      if (running == 0) {  // a data byte without a status to belong to
        ++pos;
        continue;
      }
      status = running;  // the byte is the event's first data byte
    } else {
      ++pos;
    }

    if (status == 0xFF) {
      if (!has(1)) return false;
      const auto type = static_cast<uint8_t>(data[pos++]);
      const uint32_t length = ReadVarLen(data, pos, ok);
      if (!ok || !has(length)) return false;
      const std::string_view body = data.substr(pos, length);
      pos += length;
      if (type == 0x2F) return true;
      if (type == 0x03) {
        track.name = std::string(body.substr(0, std::min(body.find('\0'), kMaxNameBytes)));
      } else if (type == 0x04) {
        const int index = FindInstrument(body.substr(0, body.find('\0')));
        if (index >= 0) track.instrument = static_cast<uint8_t>(index);
      } else if (type == 0x58 && length >= 2) {
        const auto exponent = static_cast<uint8_t>(body[1]);
        const int denominator = exponent <= 6 ? 1 << exponent : 0;  // 0: no meter a bar holds
        meters.AddMeterChange(now(), static_cast<uint8_t>(body[0]),
                              denominator);
      }
      // Meta and SysEx events leave the running status alone: files that go on with data bytes
      // after them mean the channel status before.
    } else if (status == 0xF0 || status == 0xF7) {
      const uint32_t length = ReadVarLen(data, pos, ok);
      if (!ok || !has(length)) return false;
      pos += length;
    } else if (status > 0xF0) {
      // System common and real-time messages have no place in a file: passed over with the
      // data bytes they take on a MIDI cable.
      size_t dataBytes = status == 0xF2 ? 2 : (status == 0xF1 || status == 0xF3) ? 1 : 0;
      while (dataBytes-- > 0 && has(1) && static_cast<uint8_t>(data[pos]) < 0x80) ++pos;
    } else {
      const uint8_t kind = status & 0xF0;
      const size_t dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
      if (!has(dataBytes)) return false;
      if (kind == 0x90 || kind == 0x80) {
        const auto key = static_cast<uint8_t>(data[pos]);
        const auto velocity = static_cast<uint8_t>(data[pos + 1]);
        track.events.push_back({now(), kind == 0x80 || velocity == 0, key});
      }
      pos += dataBytes;
      running = status;
    }
  }
  return true;
}

struct PlacedNote {
  Note note;
  int bar = 0;
};

// Pairs every note-on with the first later note-off of the same key and places it in its bar.
// Returns false when notes lay beyond MaxImportBars.
bool BuildBars(ImportTrack& track, const MeterList& meters, int& noteCount) {
  std::vector<PlacedNote> placed;
  std::array<std::vector<size_t>, 256> pending;  // indices into `placed` waiting for a note-off
  std::vector<int32_t> onTimes;
  placed.reserve(track.events.size() / 2 + 1);
  onTimes.reserve(track.events.size() / 2 + 1);
  int32_t barStart = 0;
  int barLength = meters.BarLengthAt(0);
  int bar = 0;
  bool complete = true;
  for (const ImportNoteEvent& e : track.events) {
    if (e.off) {
      for (size_t i : pending[e.key]) {
        placed[i].note.duration =
            static_cast<uint8_t>(std::clamp(e.time - onTimes[i], 1, 255));
      }
      pending[e.key].clear();
      continue;
    }
    while (bar < MaxImportBars && barStart + barLength <= e.time) {
      barStart += barLength;
      barLength = meters.BarLengthAt(barStart);
      ++bar;
    }
    if (bar >= MaxImportBars) {
      complete = false;
      break;
    }
    Note note;
    note.position = static_cast<int8_t>(e.time - barStart);
    note.duration = kUnfinishedNoteLength;
    note.pitch = static_cast<uint8_t>(e.key < 12 ? 0 : e.key - 12);
    pending[e.key].push_back(placed.size());
    placed.push_back({note, bar});
    onTimes.push_back(e.time);
  }
  if (placed.empty()) return complete;

  barStart = 0;
  for (int k = 0; k <= placed.back().bar; ++k) {
    auto b = std::make_unique<Bar>();
    const Meter meter = meters.MeterAt(barStart);
    b->numerator = static_cast<uint8_t>(meter.numerator);
    b->denominator = static_cast<uint8_t>(meter.denominator);
    b->length = static_cast<uint8_t>(meter.numerator * 64 / meter.denominator);
    b->tempo = 110;
    b->volume = 128;
    b->flags = 0;
    barStart += b->length;
    track.bars.push_back(std::move(b));
  }
  std::vector<uint32_t> notesPerBar(track.bars.size());
  for (const PlacedNote& p : placed) ++notesPerBar[p.bar];
  for (size_t k = 0; k < track.bars.size(); ++k) track.bars[k]->notes.reserve(notesPerBar[k]);
  // A bar's list walked from its head gives the notes in note-on order, so the last note-on
  // goes in first (the head is the vector's back).
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
    LinkAtHead(track.bars[it->bar]->notes, it->note);
  }
  noteCount += static_cast<int>(placed.size());
  return complete;
}

struct Header {
  uint16_t trackCount = 0;
  int16_t division = 0;
};

}  // namespace

bool HasMidiExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).filename().extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".mid" || ext == ".midi";
}

MidiImportResult DecodeMidiFile(Song& song, std::string_view bytes, EditorUi& ui) {
  MidiImportResult result;
  auto refuse = [&](const char* message, bool show) {
    result.status = MidiImportStatus::Refused;
    result.message = message;
    if (show) ui.ShowMessage(message);
    return result;
  };
  // The header is taken as its first six bytes whatever length it states.
  if (bytes.size() < 14 || bytes.substr(0, 4) != "MThd") return refuse(MsgNotMidi, false);
  const uint16_t announced = ReadBigEndian16(bytes, 10);
  const auto division = static_cast<int16_t>(ReadBigEndian16(bytes, 12));
  if (division < 0) return refuse(MsgMidiSmpte, true);
  if (division == 0) return refuse(MsgMidiNoDivision, true);

  if (announced > TrackCount) ui.ShowMessage(FormatCount(MsgTooManyTracks, TrackCount));
  const int wanted = std::min<int>(announced, TrackCount);

  std::array<ImportTrack, TrackCount> records;
  for (int i = 0; i < TrackCount; ++i) records[i].name = "Spur " + std::to_string(i);
  MeterList meters;
  const TimeBase timeBase(division);
  size_t pos = 14;
  int chunksRead = 0;
  while (chunksRead < wanted) {
    if (bytes.size() - pos < 8) {
      result.damaged = true;  // the file ends before the chunks its header announces
      break;
    }
    const std::string_view id = bytes.substr(pos, 4);
    const uint32_t length = ReadBigEndian32(bytes, pos + 4);
    pos += 8;
    const size_t available = std::min<size_t>(length, bytes.size() - pos);
    if (available < length) result.damaged = true;
    if (id == "MTrk") {
      if (!ParseTrackChunk(bytes.substr(pos, available), timeBase, records[chunksRead], meters)) {
        result.damaged = true;
      }
      ++chunksRead;
    }
    pos += available;  // chunks of other kinds are passed over by their length
  }

  bool complete = true;
  for (ImportTrack& record : records) {
    complete = BuildBars(record, meters, result.noteCount) && complete;
  }
  // Tracks with notes move to the lowest indices, in chunk order.
  for (int i = 0; i < TrackCount; ++i) {
    if (!records[i].bars.empty()) continue;
    for (int j = i + 1; j < TrackCount; ++j) {
      if (!records[j].bars.empty()) {
        std::swap(records[i], records[j]);
        break;
      }
    }
  }

  {
    auto lock = song.Lock();
    for (int i = 0; i < TrackCount; ++i) {
      ImportTrack& record = records[i];
      if (record.events.empty()) continue;
      Track& track = song.tracks[i];
      track.name = std::move(record.name);
      track.bars = std::move(record.bars);
      track.instrument = record.instrument;
    }
    song.modified = 1;
  }
  if (!complete) ui.ShowMessage(FormatCount(MsgMidiTooLong, MaxImportBars));
  if (result.damaged) ui.ShowMessage(MsgMidiDamaged);
  return result;
}

MidiImportResult ImportMidiFile(Song& song, const std::string& path, EditorUi& ui) {
  MidiImportResult result;
  result.status = MidiImportStatus::Refused;
  std::string bytes;
  if (!HasMidiExtension(path)) {
    result.message = MsgMidiWrongName;
  } else if (!ReadWholeFile(path, bytes)) {
    result.message = MsgMidiCannotOpen;
  } else {
    return DecodeMidiFile(song, bytes, ui);
  }
  ui.Beep(440, 100);
  return result;
}

}  // namespace quavel
