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
#include "model/AtomicFile.h"

namespace quavel {
namespace {

constexpr size_t kMaxNameBytes = 79;
constexpr int kUnfinishedNoteLength = 96;  // a note-on that no note-off ends: a dotted whole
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

// Converts absolute ticks to 64ths with the file's own division, rounded to the nearest 64th.
class TimeBase {
 public:
  explicit TimeBase(int division) : division_(static_cast<uint32_t>(division)) {}
  int32_t To64ths(int64_t ticks) const {
    if (ticks < (int64_t{1} << 27)) {  // the usual case, in faster 32-bit arithmetic
      return static_cast<int32_t>((static_cast<uint32_t>(ticks) * 16 + division_ / 2) / division_);
    }
    ticks = std::min<int64_t>(ticks, int64_t{1} << 40);
    return static_cast<int32_t>(
        std::min<int64_t>((ticks * 16 + division_ / 2) / division_, kMaxTime));
  }

 private:
  uint32_t division_;
};

// Walks the events of one MTrk chunk. The first pass (`track` and `meters` given) takes names,
// instruments, key and time signatures and notes whether there are note events; the second passes
// note-ons and note-offs to `onNote(time in 64ths, isOff, key)`. Returns false when an event
// runs past the end of the chunk.
template <typename OnNote>
bool ParseTrackChunk(std::string_view data, const TimeBase& timeBase, ImportTrack* track,
                     MeterList* meters, OnNote&& onNote) {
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
  uint8_t running = 0;
  auto has = [&](size_t n) { return data.size() - pos >= n; };
  while (pos < data.size()) {
    bool ok = true;
    const auto first = static_cast<uint8_t>(data[pos]);
    if (first < 0x80) {  // most delta times take one byte
      ticks += first;
      ++pos;
    } else {
      ticks += ReadVarLen(data, pos, ok);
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
        meters->AddMeterChange(now(), static_cast<uint8_t>(body[0]), denominator);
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
        if (track) {
          track->hasNoteEvents = true;
        } else {
          onNote(now(), kind == 0x80 || velocity == 0, key);
        }
      }
      pos += dataBytes;
      running = status;
    }
  }
  return true;
}

// Turns the note events of one chunk into notes in bars: every note-on lasts until the first
// later note-off of the same key and lands in the bar the meters give for its time.
class NotePlacer {
 public:
  NotePlacer(const MeterList& meters, std::vector<std::unique_ptr<Bar>>& bars, PitchCounts& pitches)
      : meters_(meters), bars_(bars), pitches_(pitches), barLength_(meters.BarLengthAt(0)) {}

  void OnNote(int32_t time, bool off, uint8_t key) {
    if (off) {
      for (const Pending& p : pending_[key]) {
        bars_[p.bar]->notes[p.index].duration =
            static_cast<uint8_t>(std::clamp(time - p.onTime, 1, 255));
      }
      pending_[key].clear();
      return;
    }
    if (!complete_) return;
    while (bar_ < MaxImportBars && barStart_ + barLength_ <= time) {
      barStart_ += barLength_;
      barLength_ = meters_.BarLengthAt(barStart_);
      ++bar_;
    }
    if (bar_ >= MaxImportBars) {
      complete_ = false;
      return;
    }
    while (bars_.size() <= static_cast<size_t>(bar_)) AddBar();
    Note note;
    note.position = static_cast<int8_t>(time - barStart_);
    note.duration = kUnfinishedNoteLength;
    note.pitch = static_cast<uint8_t>(key < 12 ? 0 : key - 12);
    auto& notes = bars_[bar_]->notes;
    pending_[key].push_back(
        {static_cast<uint32_t>(bar_), static_cast<uint32_t>(notes.size()), time});
    notes.push_back(note);
    ++pitches_[note.pitch];
    ++noteCount_;
  }

  // The notes went in in note-on order; a bar's list walked from its head (the vector's back)
  // gives them in that order.
  void Finish() {
    for (auto& bar : bars_) std::reverse(bar->notes.begin(), bar->notes.end());
  }

  bool complete() const { return complete_; }
  int noteCount() const { return noteCount_; }

 private:
  struct Pending {
    uint32_t bar;
    uint32_t index;
    int32_t onTime;
  };

  void AddBar() {
    auto b = std::make_unique<Bar>();
    const Meter meter = meters_.MeterAt(nextBarStart_);
    b->numerator = static_cast<uint8_t>(meter.numerator);
    b->denominator = static_cast<uint8_t>(meter.denominator);
    b->length = static_cast<uint8_t>(meter.numerator * 64 / meter.denominator);
    b->tempo = 110;
    b->volume = 128;
    b->flags = 0;
    nextBarStart_ += b->length;
    // Neighbouring bars tend to hold as many notes: room for that many saves regrowing.
    if (!bars_.empty()) b->notes.reserve(bars_.back()->notes.size());
    bars_.push_back(std::move(b));
  }

  const MeterList& meters_;
  std::vector<std::unique_ptr<Bar>>& bars_;
  PitchCounts& pitches_;
  std::array<std::vector<Pending>, 256> pending_;
  int32_t barStart_ = 0;
  int barLength_;
  int bar_ = 0;
  int32_t nextBarStart_ = 0;
  bool complete_ = true;
  int noteCount_ = 0;
};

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

  if (announced > TrackCount) ui.ShowMessage(FormatCount(MsgTooManyTracks, TrackCount));
  const int wanted = std::min<int>(announced, TrackCount);

  std::array<ImportTrack, TrackCount> records;
  for (int i = 0; i < TrackCount; ++i) records[i].name = "Spur " + std::to_string(i);
  const TimeBase timeBase(division);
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

  // The meters of all chunks decide the bars of every chunk, so they are read first.
  MeterList meters;
  for (size_t i = 0; i < chunks.size(); ++i) {
    ImportTrack& record = records[i];
    if (!ParseTrackChunk(chunks[i], timeBase, &record, &meters, [](int32_t, bool, uint8_t) {})) {
      result.damaged = true;
    }
  }
  bool complete = true;
  for (size_t i = 0; i < chunks.size(); ++i) {
    if (!records[i].hasNoteEvents) continue;
    NotePlacer placer(meters, records[i].bars, records[i].pitches);
    ParseTrackChunk(chunks[i], timeBase, nullptr, nullptr,
                    [&](int32_t time, bool off, uint8_t key) { placer.OnNote(time, off, key); });
    placer.Finish();
    complete = complete && placer.complete();
    result.noteCount += placer.noteCount();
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
