#include "midi/MidiFileReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "base/AtomicFile.h"
#include "midi/ChunkLyrics.h"
#include "midi/ImportedLook.h"
#include "midi/ImportedLyrics.h"
#include "midi/ImportedTempo.h"
#include "midi/InstrumentList.h"
#include "midi/MeterList.h"
#include "midi/MidiBytes.h"
#include "midi/MidiFileWriter.h"
#include "midi/NotePlacer.h"
#include "midi/PartImport.h"
#include "midi/TrackChunkParser.h"

namespace quavel {

using namespace midi_chunk;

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
  // The import with choices reads every chunk: splitting decides which parts find a track.
  const int wanted = options.IsPlain() ? std::min<int>(announced, TrackCount + 1) : announced;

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

  if (!options.IsPlain()) {
    return ImportParts(song, chunks, division, ui, fileName, options, result.damaged);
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
                         [&](int32_t time, int64_t, int, bool off, uint8_t key, uint8_t velocity) {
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
                      [&](int32_t time, int64_t, int, bool off, uint8_t key, uint8_t velocity) {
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
  {
    std::vector<LyricChunk> lyricChunks;
    std::vector<BarList*> tracks;
    for (size_t i = 0; i < chunks.size(); ++i) {
      ImportTrack& r = records[i];
      BarList* own = r.bars.empty() ? nullptr : &r.bars;
      lyricChunks.push_back({&r.lyrics, &r.texts, r.karaokeHeader, own});
      if (own) tracks.push_back(own);
    }
    PlaceChunkLyrics(lyricChunks, tracks, HasKaraokeExtension(std::string(fileName)), legacy);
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
