#include "midi/MidiFileReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "midi/ImportedLook.h"
#include "midi/ImportedLyrics.h"
#include "midi/ImportedTempo.h"
#include "midi/InstrumentList.h"
#include "midi/MeterList.h"
#include "midi/MidiBytes.h"
#include "midi/MidiFileWriter.h"
#include "midi/NotePlacer.h"
#include "model/AtomicFile.h"

namespace quavel {
namespace {

constexpr int32_t kMaxTime = INT32_MAX / 4;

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

std::string FormatCount(const char* text, int count) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, text, count);
  return buffer;
}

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
// 64ths, isOff, key, velocity)`. With `track` and `meters` given it also takes names,
// instruments, programs, tempos, key and time signatures and notes whether there are note
// events. Returns false when an event runs
// past the end of the chunk.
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
      if (delta != 0) now = clock.Advance(delta);
      noteEvents = true;
      onNote(now, status < 0x90 || at[1] == 0, at[0], at[1]);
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
    if (delta != 0) now = clock.Advance(delta);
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
        onNote(now, kind == 0x80 || p[1] == 0, p[0], p[1]);
        p += 2;
      } else {
        const ptrdiff_t dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (end - p < dataBytes) return finish(false);
        if (kind == 0xC0 && track && track->program < 0 && (status & 0x0F) != kDrumChannel) {
          track->program = p[0] & 0x7F;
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

// Puts the lyrics of the chunks under the notes: the lyric events of every chunk that has them,
// or, in a karaoke file without lyric events, the text events of the chunks that carry its
// header lines (of every chunk when none does). A chunk with notes takes its own lyrics; a
// chunk without notes gives them to the track whose notes start with most of its syllables.
// The first lyrics a track gets are verse 1, further ones verses 2 to 8.
template <size_t N>
void PlaceLyrics(std::array<ImportTrack, N>& records, size_t chunkCount, bool karaokeName,
                 LegacyText legacy) {
  bool lyricEvents = false, karaoke = karaokeName, headers = false;
  for (size_t i = 0; i < chunkCount; ++i) {
    lyricEvents = lyricEvents || !records[i].lyrics.empty();
    headers = headers || records[i].karaokeHeader;
  }
  karaoke = karaoke || headers;
  if (!lyricEvents && !karaoke) return;
  std::array<int, N> verses{};
  std::array<std::vector<int32_t>, N> starts;
  std::array<bool, N> startsMade{};
  auto startsOf = [&](size_t i) -> const std::vector<int32_t>& {
    if (!startsMade[i]) starts[i] = NoteStarts(records[i].bars), startsMade[i] = true;
    return starts[i];
  };
  for (size_t i = 0; i < chunkCount; ++i) {
    const ImportTrack& source = records[i];
    const std::vector<TimedText>* texts = nullptr;
    if (lyricEvents) {
      texts = &source.lyrics;
    } else if (!headers || source.karaokeHeader) {
      texts = &source.texts;
    }
    if (!texts || texts->empty()) continue;
    const std::vector<Syllable> syllables = SyllablesOf(*texts, legacy);
    if (syllables.empty()) continue;
    size_t target = i;
    if (source.bars.empty()) {
      int most = -1;
      for (size_t j = 0; j < chunkCount; ++j) {
        if (records[j].bars.empty()) continue;
        const int on = SyllablesOnNotes(syllables, startsOf(j));
        if (on > most) most = on, target = j;
      }
      if (most < 0) continue;  // no track with notes to sing them to
    }
    if (verses[target] >= VerseCount) continue;
    PlaceSyllables(syllables, startsOf(target), verses[target]++, records[target].bars);
  }
}

}  // namespace

namespace {

std::string LowerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).filename().extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

}  // namespace

bool HasKaraokeExtension(const std::string& path) {
  return LowerExtension(path) == ".kar";
}

bool HasMidiExtension(const std::string& path) {
  const std::string ext = LowerExtension(path);
  return ext == ".mid" || ext == ".midi" || ext == ".kar";
}

MidiImportResult DecodeMidiFile(Song& song, std::string_view bytes, EditorUi& ui,
                                std::string_view fileName, const MidiImportOptions& options) {
  (void)options;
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
    placer.Reset(chunks[i].size());
    if (!ParseTrackChunk(chunks[i], division, &records[i], &meters,
                         [&](int32_t time, bool off, uint8_t key, uint8_t velocity) {
                           placer.OnNote(time, off, key, velocity);
                         })) {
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
      placer.Reset(chunks[i].size());
      ParseTrackChunk(chunks[i], division, nullptr, nullptr,
                      [&](int32_t time, bool off, uint8_t key, uint8_t velocity) {
                        placer.OnNote(time, off, key, velocity);
                      });
      placer.MakeBars(records[i].bars, records[i].pitches);
      complete = complete && placer.complete();
      result.noteCount += placer.noteCount();
    }
  }
  // Every bar plays at the tempo in force at its start. All tracks follow the same meters, so
  // bar k starts at the same time in each: the longest track's bars give the tempos of all.
  {
    std::vector<std::vector<TempoChange>> tempos;
    size_t longest = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
      tempos.push_back(std::move(records[i].tempos));
      if (records[i].bars.size() > records[longest].bars.size()) longest = i;
    }
    SetBarTempos(tempos, records[longest].bars);
    for (size_t i = 0; i < chunks.size(); ++i) {
      auto& bars = records[i].bars;
      for (size_t k = 0; i != longest && k < bars.size(); ++k) {
        bars[k]->tempo = records[longest].bars[k]->tempo;
      }
    }
  }
  // The sequence name is the first chunk's name; the key the first key signature in the file.
  // Earlier versions of our own export wrote their texts in code page 850.
  const bool ownExport = std::any_of(records.begin(), records.end(),
                                     [](const ImportTrack& r) { return r.quavelBanner; });
  const LegacyText legacy = ownExport ? LegacyText::Cp850 : LegacyText::Latin1;
  Cp850String title = TitleFromMidiText(records[0].firstName, legacy);
  if (title.empty()) title = TitleFromFileName(fileName);
  int key = -1;
  for (const ImportTrack& record : records) {
    if (key < 0) key = record.key;
  }
  PlaceLyrics(records, chunks.size(), HasKaraokeExtension(std::string(fileName)), legacy);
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
      track.name = TrackNameFromMidiText(record.name, legacy);
      // A track without a name is named after its instrument, or else by its own number.
      if (track.name.empty()) {
        track.name = record.namedInstrument >= 0 || record.program >= 0
                         ? Cp850String::FromUtf8(InstrumentNames[record.instrument()])
                         : Cp850String::FromUtf8("Spur " + std::to_string(i));
      }
      track.bars = std::move(record.bars);
      track.instrument = record.instrument();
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

ImportedPartList SurveyMidiFile(std::string_view bytes, const MidiImportOptions& options,
                                std::string_view fileName) {
  Song scratch;
  NewSong(scratch, 1);
  SilentUi ui;
  return DecodeMidiFile(scratch, bytes, ui, fileName, options).parts;
}

MidiImportResult ImportMidiFile(Song& song, const std::string& path, EditorUi& ui,
                                const MidiImportOptions& options) {
  MidiImportResult result;
  result.status = MidiImportStatus::Refused;
  FileBytes bytes;
  if (!HasMidiExtension(path)) {
    result.message = MsgMidiWrongName;
  } else if (!ReadWholeFile(path, bytes)) {
    result.message = MsgMidiCannotOpen;
  } else {
    return DecodeMidiFile(song, bytes.view(), ui, std::filesystem::path(path).filename().string(),
                          options);
  }
  ui.Beep(440, 100);
  return result;
}

}  // namespace quavel
