#include "midi/MidiFileReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "midi/ImportedLook.h"
#include "midi/InstrumentList.h"
#include "midi/MeterList.h"
#include "midi/MidiBytes.h"
#include "midi/NotePlacer.h"
#include "model/AtomicFile.h"

namespace quavel {
namespace {

constexpr size_t kMaxNameBytes = 79;
constexpr int32_t kMaxTime = INT32_MAX / 4;

// What a track chunk says about itself besides its notes.
struct ImportTrack {
  std::vector<std::unique_ptr<Bar>> bars;
  std::string name;
  std::string firstName;  // the text of the chunk's first name event
  bool named = false;     // a name event was met
  int key = -1;           // key code of the chunk's first usable key signature
  PitchCounts pitches{};
  uint8_t instrument = 0;
  bool hasNoteEvents = false;
};

std::string FormatCount(const char* text, int count) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, text, count);
  return buffer;
}

// Counts the time of a chunk in ticks and converts it to 64ths with the file's own division,
// rounded to the nearest 64th: 64ths = (16 × ticks + division / 2) ÷ division. The quotient is
// carried along with its remainder, so the usual small steps need no division.
class TickClock {
 public:
  explicit TickClock(int division) : division_(static_cast<uint64_t>(division)) {
    remainder_ = division_ / 2;
  }
  void Advance(uint32_t ticks) {
    remainder_ += uint64_t{16} * ticks;
    if (remainder_ < division_) return;
    if (remainder_ < 4 * division_) {
      do {
        remainder_ -= division_;
        ++quotient_;
      } while (remainder_ >= division_);
    } else {
      quotient_ += remainder_ / division_;
      remainder_ %= division_;
    }
  }
  int32_t Now() const { return static_cast<int32_t>(std::min<uint64_t>(quotient_, kMaxTime)); }

 private:
  uint64_t division_;
  uint64_t quotient_ = 0;
  uint64_t remainder_;
};

// Walks the events of one MTrk chunk and passes note-ons and note-offs to `onNote(time in
// 64ths, isOff, key)`. With `track` and `meters` given it also takes names, instruments, key
// and time signatures and notes whether there are note events. Returns false when an event runs
// past the end of the chunk.
template <typename OnNote>
bool ParseTrackChunk(std::string_view data, int division, ImportTrack* track, MeterList* meters,
                     OnNote&& onNote) {
  size_t pos = 0;
  TickClock clock(division);
  uint8_t running = 0;
  auto has = [&](size_t n) { return data.size() - pos >= n; };
  while (pos < data.size()) {
    bool ok = true;
    const auto first = static_cast<uint8_t>(data[pos]);
    if (first < 0x80) {  // most delta times take one byte
      if (first != 0) clock.Advance(first);
      ++pos;
    } else {
      clock.Advance(ReadVarLen(data, pos, ok));
    }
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
      if (!track) continue;
      if (type == 0x03) {
        track->name = std::string(body.substr(0, std::min(body.find('\0'), kMaxNameBytes)));
        if (!track->named) track->firstName = std::string(body);
        track->named = true;
      } else if (type == 0x59 && length >= 1 && track->key < 0) {
        track->key = KeyForSignature(static_cast<int8_t>(body[0]));
      } else if (type == 0x04) {
        const int index = FindInstrument(body.substr(0, body.find('\0')));
        if (index >= 0) track->instrument = static_cast<uint8_t>(index);
      } else if (type == 0x58 && length >= 2) {
        const auto exponent = static_cast<uint8_t>(body[1]);
        const int denominator = exponent <= 6 ? 1 << exponent : 0;  // 0: no meter a bar holds
        meters->AddMeterChange(clock.Now(), static_cast<uint8_t>(body[0]), denominator);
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
        if (track) track->hasNoteEvents = true;
        onNote(clock.Now(), kind == 0x80 || velocity == 0, key);
      }
      pos += dataBytes;
      running = status;
    }
  }
  return true;
}

}  // namespace

bool HasMidiExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).filename().extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".mid" || ext == ".midi";
}

MidiImportResult DecodeMidiFile(Song& song, std::string_view bytes, EditorUi& ui,
                                std::string_view fileName) {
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

  // A first chunk without notes (the conductor chunk of a format 1 file, as our own export
  // writes it before its 16 tracks) takes no track, so one more chunk may follow it.
  const int wanted = std::min<int>(announced, TrackCount + 1);

  std::array<ImportTrack, TrackCount + 1> records;
  for (int i = 0; i <= TrackCount; ++i) records[i].name = "Spur " + std::to_string(i);
  // The track chunks, found by their ids; chunks of other kinds are passed over by length.
  std::vector<std::string_view> chunks;
  for (size_t pos = 14; static_cast<int>(chunks.size()) < wanted;) {
    if (bytes.size() - pos < 8) {
      result.damaged = true;  // the file ends before the chunks its header announces
      break;
    }
    const std::string_view id = bytes.substr(pos, 4);
    const uint32_t length = ReadBigEndian32(bytes, pos + 4);
    pos += 8;
    const size_t available = std::min<size_t>(length, bytes.size() - pos);
    if (available < length) result.damaged = true;
    if (id == "MTrk") chunks.push_back(bytes.substr(pos, available));
    pos += available;
  }

  // The meters of all chunks decide the bars of every chunk. The notes are placed in one pass
  // with the meters met so far (a file's meters usually come first, or again in every chunk);
  // when the meters of later chunks move a bar made before, the notes are placed again.
  MeterList meters;
  NotePlacer placer(meters);
  bool complete = true;
  for (size_t i = 0; i < chunks.size(); ++i) {
    if (i == TrackCount && records[0].hasNoteEvents) {
      chunks.resize(TrackCount);
      break;
    }
    placer.Reset();
    if (!ParseTrackChunk(
            chunks[i], division, &records[i], &meters,
            [&](int32_t time, bool off, uint8_t key) { placer.OnNote(time, off, key); })) {
      result.damaged = true;
    }
    placer.MakeBars(records[i].bars, records[i].pitches);
    complete = complete && placer.complete();
    result.noteCount += placer.noteCount();
  }
  if (announced > TrackCount + (records[0].hasNoteEvents ? 0 : 1)) {
    ui.ShowMessage(FormatCount(MsgTooManyTracks, TrackCount));
  }
  // Where the notes stopped at the last bar, later meters could have moved that bar too.
  bool placedRight = complete;
  for (size_t i = 0; i < chunks.size() && placedRight; ++i) {
    placedRight = BarsFollowMeters(records[i].bars, meters);
  }
  if (!placedRight) {
    complete = true;
    result.noteCount = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
      records[i].bars.clear();
      records[i].pitches = {};
      placer.Reset();
      ParseTrackChunk(chunks[i], division, nullptr, nullptr,
                      [&](int32_t time, bool off, uint8_t key) { placer.OnNote(time, off, key); });
      placer.MakeBars(records[i].bars, records[i].pitches);
      complete = complete && placer.complete();
      result.noteCount += placer.noteCount();
    }
  }
  // The sequence name is the first chunk's name; the key the first key signature in the file.
  Cp850String title = TitleFromMidiText(records[0].firstName);
  if (title.empty()) title = TitleFromFileName(fileName);
  int key = -1;
  for (const ImportTrack& record : records) {
    if (key < 0) key = record.key;
  }
  // Tracks with notes move to the lowest indices, in chunk order.
  for (int i = 0; i < TrackCount; ++i) {
    if (!records[i].bars.empty()) continue;
    for (int j = i + 1; j <= TrackCount; ++j) {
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
      if (!record.hasNoteEvents) continue;
      Track& track = song.tracks[i];
      track.name = Cp850String::FromBytes(std::move(record.name));  // names stay byte for byte
      track.bars = std::move(record.bars);
      track.instrument = record.instrument;
      track.clef = ClefForPitches(record.pitches);
    }
    SetImportedTitles(song.settings, title);
    if (key >= 0) song.info.key = static_cast<int16_t>(key);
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
    return DecodeMidiFile(song, bytes, ui, std::filesystem::path(path).filename().string());
  }
  ui.Beep(440, 100);
  return result;
}

}  // namespace quavel
