#include "midi/PartImport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "midi/ChunkLyrics.h"
#include "midi/GridPlacer.h"
#include "midi/HandSplit.h"
#include "midi/ImportedBeams.h"
#include "midi/KeyFinder.h"
#include "midi/RhythmRounding.h"
#include "midi/TrackChunkParser.h"

namespace quavel {
namespace {

using namespace midi_chunk;

enum class Hand : uint8_t { Both, Upper, Lower };

struct Part {
  size_t chunk = 0;
  int channel = -1;  // 0..15; -1 for the notes of several channels
  bool drums = false;
  Hand hand = Hand::Both;
  GridNotes notes;
  int track = -1;    // -1: left out
  std::string name;  // UTF-8
  uint8_t instrument = 0;
  uint8_t clef = ClefTreble;
  PlacedPart placed;
};

// Gathers the notes of one chunk as the file plays them: a note-off ends the oldest note of its
// key on its channel still sounding (a tie written as the next note-on before the note-off
// keeps both notes); a note no note-off ends lasts a dotted whole note.
class NoteCollector {
 public:
  explicit NoteCollector(int division) : unfinished_(int64_t{6} * division) {}
  void OnNote(int64_t ticks, int channel, bool off, uint8_t key, uint8_t velocity) {
    Queue& queue = pending_[static_cast<size_t>(channel) * 128 + (key & 0x7F)];
    if (off) {
      if (queue.oldest == 0) return;
      const uint32_t i = queue.oldest - 1;
      notes[i].off = ticks;
      queue.oldest = next_[i];
      if (queue.oldest == 0) queue.newest = 0;
      return;
    }
    notes.push_back({ticks, ticks + unfinished_, static_cast<uint8_t>(key & 0x7F), velocity,
                     static_cast<uint8_t>(channel)});
    next_.push_back(0);
    const auto index = static_cast<uint32_t>(notes.size());
    if (queue.newest != 0) {
      next_[queue.newest - 1] = index;
    } else {
      queue.oldest = index;
    }
    queue.newest = index;
  }

  PlayedNotes notes;

 private:
  struct Queue {
    uint32_t oldest = 0, newest = 0;  // 1 + index; 0 for none
  };
  int64_t unfinished_;
  std::vector<uint32_t> next_;             // per note, 1 + the next newer note of its key
  std::array<Queue, 16 * 128> pending_{};  // the notes of each channel and key still sounding
};

std::string Utf8Of(const std::string& bytes, LegacyText legacy) {
  std::string utf8;
  for (char32_t c : DecodeMidiText(bytes, legacy)) AppendUtf8(utf8, c);
  return utf8;
}

// Splits the notes of a chunk into parts: one per channel when asked (else one), the drums of
// channel 10 apart when asked.
void SplitChunk(size_t chunk, PlayedNotes&& notes, const MidiImportOptions& options,
                std::vector<std::pair<Part, PlayedNotes>>& parts, PlayedNotes& drums) {
  if (notes.empty()) return;
  std::array<bool, 16> used{};
  for (const PlayedNote& n : notes) used[n.channel] = true;
  if (std::count(used.begin(), used.end(), true) == 1) {
    // Nearly every chunk of a format 1 file plays on one channel: the notes move on as they are.
    const int channel = notes.front().channel;
    if (options.drums && channel == kDrumChannel) {
      drums.insert(drums.end(), notes.begin(), notes.end());
      return;
    }
    Part part;
    part.chunk = chunk;
    part.channel = channel;
    parts.emplace_back(std::move(part), std::move(notes));
    return;
  }
  std::array<PlayedNotes, 16> byChannel;
  PlayedNotes mixed;
  used = {};
  for (const PlayedNote& n : notes) {
    if (options.drums && n.channel == kDrumChannel) {
      drums.push_back(n);
    } else if (options.channels) {
      byChannel[n.channel].push_back(n);
      used[n.channel] = true;
    } else {
      used[n.channel] = true;
    }
  }
  if (!options.channels) {
    if (!options.drums) {
      mixed = std::move(notes);
    } else {
      for (const PlayedNote& n : notes) {
        if (n.channel != kDrumChannel) mixed.push_back(n);
      }
    }
    if (mixed.empty()) return;
    const int channels = static_cast<int>(std::count(used.begin(), used.end(), true));
    Part part;
    part.chunk = chunk;
    part.channel = channels == 1 ? mixed.front().channel : -1;
    parts.emplace_back(std::move(part), std::move(mixed));
    return;
  }
  for (int c = 0; c < 16; ++c) {
    if (byChannel[c].empty()) continue;
    Part part;
    part.chunk = chunk;
    part.channel = c;
    parts.emplace_back(std::move(part), std::move(byChannel[c]));
  }
}

// The instrument of a part: the one its chunk names, else its channel's program.
uint8_t InstrumentOf(const Part& part, const ImportTrack& record) {
  if (record.namedInstrument >= 0) return static_cast<uint8_t>(record.namedInstrument);
  // A channel without a program change plays the first program, as synthesizers start.
  if (part.channel >= 0)
    return static_cast<uint8_t>(std::max<int>(record.programs[part.channel], 0));
  return record.instrument();
}

// Keyboards, mallets, organs and the harp are written on two staves; a guitar's wide chords
// or a string section's are not.
bool PlayedWithTwoHands(uint8_t instrument) {
  return instrument <= 23 || instrument == 46;
}

// A note held past the next start of its part ends there, unless the two start together as a
// chord: one staff writes one voice. A triplet cut off the triplet grid is written plainly.
void CutOverlaps(GridNotes& notes) {
  int64_t next = INT64_MAX;  // the first start after the current note's
  for (size_t i = notes.size(); i-- > 0;) {
    if (i + 1 < notes.size() && notes[i + 1].start > notes[i].start) next = notes[i + 1].start;
    GridNote& note = notes[i];
    if (note.end <= next) continue;
    note.end = next;
    if (note.triplet && (note.end - note.start) % 8 != 0) note.triplet = false;
  }
}

void SortByStart(PlayedNotes& notes) {
  std::stable_sort(notes.begin(), notes.end(),
                   [](const PlayedNote& a, const PlayedNote& b) { return a.on < b.on; });
}

}  // namespace

MidiImportResult ImportParts(Song& song, const std::vector<std::string_view>& chunks, int division,
                             EditorUi& ui, std::string_view fileName,
                             const MidiImportOptions& options, bool damaged) {
  MidiImportResult result;
  result.damaged = damaged;
  std::vector<ImportTrack> records(chunks.size());
  MeterList meters;
  std::vector<std::pair<Part, PlayedNotes>> played;
  PlayedNotes drumNotes;
  size_t drumChunk = chunks.size();  // the first chunk with drum notes
  for (size_t i = 0; i < chunks.size(); ++i) {
    NoteCollector collector(division);
    collector.notes.reserve(chunks[i].size() / 8);
    if (!ParseTrackChunk(
            chunks[i], division, &records[i], &meters,
            [&](int32_t, int64_t ticks, int channel, bool off, uint8_t key, uint8_t velocity) {
              collector.OnNote(ticks, channel, off, key, velocity);
            })) {
      result.damaged = true;
    }
    const size_t drumsBefore = drumNotes.size();
    SplitChunk(i, std::move(collector.notes), options, played, drumNotes);
    if (drumNotes.size() > drumsBefore && drumChunk == chunks.size()) drumChunk = i;
  }
  const bool ownExport = std::any_of(records.begin(), records.end(),
                                     [](const ImportTrack& r) { return r.quavelBanner; });
  const LegacyText legacy = ownExport ? LegacyText::Cp850 : LegacyText::Latin1;

  // Rounding, then the two hands while tracks are free. Drums keep track 9 to themselves.
  std::vector<Part> parts;
  const bool hasDrums = !drumNotes.empty();
  const int freeTracks = TrackCount - (hasDrums ? 1 : 0);
  int pitchedParts = static_cast<int>(played.size());
  for (auto& [part, notes] : played) {
    part.instrument = InstrumentOf(part, records[part.chunk]);
    part.notes = RoundRhythm(notes, division, meters, options);
    notes = {};
    if (options.twoHands && pitchedParts < freeTracks && PlayedWithTwoHands(part.instrument)) {
      Hands hands = SplitHands(part.notes);
      if (!hands.lower.empty()) {
        Part lower;
        lower.chunk = part.chunk;
        lower.channel = part.channel;
        lower.instrument = part.instrument;
        part.hand = Hand::Upper;
        part.notes = std::move(hands.upper);
        lower.hand = Hand::Lower;
        lower.notes = std::move(hands.lower);
        parts.push_back(std::move(part));
        parts.push_back(std::move(lower));
        ++pitchedParts;
        continue;
      }
    }
    parts.push_back(std::move(part));
  }
  if (hasDrums) {
    SortByStart(drumNotes);  // drums of several chunks come together
    Part drums;
    drums.chunk = drumChunk;
    drums.channel = kDrumChannel;
    drums.drums = true;
    drums.notes = RoundRhythm(drumNotes, division, meters, options);
    parts.push_back(std::move(drums));
  }

  for (Part& part : parts) {
    if (!part.drums && options.rounding != RhythmRounding::Off) CutOverlaps(part.notes);
  }

  // Tracks: the parts in order, track 9 kept for the drums.
  {
    int next = 0;
    for (Part& part : parts) {
      if (part.drums) {
        part.track = DrumTrack;
        continue;
      }
      if (hasDrums && next == DrumTrack) ++next;
      if (next < TrackCount) part.track = next++;
    }
  }

  // Names and instruments.
  std::vector<int> partsOfChunk(chunks.size(), 0);
  for (const Part& part : parts) {
    if (!part.drums && part.hand != Hand::Lower) ++partsOfChunk[part.chunk];
  }
  auto sharedInstrument = [&](const Part& part) {
    return std::any_of(parts.begin(), parts.end(), [&](const Part& other) {
      return &other != &part && other.chunk == part.chunk && !other.drums &&
             other.hand != Hand::Lower && other.instrument == part.instrument;
    });
  };
  for (Part& part : parts) {
    const ImportTrack& record = records[part.chunk];
    const std::string chunkName = Utf8Of(record.name, legacy);
    const bool blank =
        std::all_of(chunkName.begin(), chunkName.end(), [](unsigned char c) { return c <= ' '; });
    const bool knownInstrument = record.namedInstrument >= 0 ||
                                 (part.channel >= 0 && record.programs[part.channel] >= 0) ||
                                 record.program >= 0;
    std::string name;
    if (part.drums) {
      name = !blank && partsOfChunk[part.chunk] == 0 ? chunkName : "Schlagzeug";
    } else if (partsOfChunk[part.chunk] > 1) {
      // The channel tells the parts of a named chunk apart; parts of an unnamed chunk are
      // told by their instrument, and by the channel only where two share one.
      name = blank ? std::string(InstrumentNames[part.instrument]) : chunkName;
      if (!blank || sharedInstrument(part)) name += ", Kanal " + std::to_string(part.channel + 1);
    } else if (!blank) {
      name = chunkName;
    } else if (knownInstrument) {
      name = InstrumentNames[part.instrument];
    } else {
      name = "Spur " + std::to_string(std::max(part.track, 0));
    }
    if (part.hand == Hand::Lower) name += " (l. H.)";
    part.name = name;
  }

  // Bars.
  bool complete = true;
  for (Part& part : parts) {
    if (part.track < 0) continue;
    part.placed = PlaceGridNotes(part.notes, meters, MaxImportBars);
    complete = complete && part.placed.complete;
    result.noteCount += part.placed.notes;
    if (options.rounding != RhythmRounding::Off) SetBeamsByMetre(part.placed.bars);
    part.clef = part.hand == Hand::Upper   ? ClefTreble
                : part.hand == Hand::Lower ? ClefBass
                                           : ClefForRange(part.placed.pitches);
  }

  // The key: the file's first key signature, else found from how long each pitch sounds.
  int key = -1;
  for (const ImportTrack& record : records) {
    if (key < 0) key = record.key;
  }
  if (key < 0 && options.findKey) {
    PitchClassWeights weights{};
    for (const Part& part : parts) {
      if (part.drums) continue;
      for (const GridNote& n : part.notes)
        weights[n.key % 12] += static_cast<double>(n.end - n.start);
    }
    key = FindKey(weights);
  }

  // Lyrics go to the track a chunk's (upper) notes went to.
  {
    std::vector<BarList*> tracks(TrackCount, nullptr);
    for (Part& part : parts) {
      if (part.track >= 0 && !part.drums && !part.placed.bars.empty())
        tracks[part.track] = &part.placed.bars;
    }
    std::vector<LyricChunk> lyricChunks;
    for (size_t i = 0; i < records.size(); ++i) {
      BarList* own = nullptr;
      for (Part& part : parts) {
        if (part.chunk == i && part.track >= 0 && !part.drums && !part.placed.bars.empty()) {
          own = &part.placed.bars;
          break;
        }
      }
      lyricChunks.push_back({&records[i].lyrics, &records[i].texts, records[i].karaokeHeader, own});
    }
    tracks.erase(std::remove(tracks.begin(), tracks.end(), nullptr), tracks.end());
    PlaceChunkLyrics(lyricChunks, tracks, HasKaraokeExtension(std::string(fileName)), legacy);
  }

  // Every bar plays at the tempo in force at its start; all tracks share the bars' times.
  {
    std::vector<std::vector<TempoChange>> tempos;
    for (ImportTrack& record : records) tempos.push_back(std::move(record.tempos));
    Part* longest = nullptr;
    for (Part& part : parts) {
      if (part.track >= 0 && (!longest || part.placed.bars.size() > longest->placed.bars.size()))
        longest = &part;
    }
    if (longest) {
      SetBarTempos(tempos, longest->placed.bars);
      for (Part& part : parts) {
        if (part.track < 0 || &part == longest) continue;
        for (size_t k = 0; k < part.placed.bars.size(); ++k)
          part.placed.bars[k]->tempo = longest->placed.bars[k]->tempo;
      }
    }
  }

  Cp850String title =
      TitleFromMidiText(records.empty() ? std::string() : records[0].firstName, legacy);
  if (title.empty()) title = TitleFromFileName(fileName);

  std::string leftOut;
  for (const Part& part : parts) {
    ImportedPartInfo info;
    info.name = part.name;
    info.channel = part.channel + 1;
    // The drum track plays the kits of the percussion channel, not an instrument of the list.
    info.instrument = part.drums ? "Schlagzeug" : InstrumentNames[part.instrument];
    info.notes = part.track >= 0 ? part.placed.notes : static_cast<int>(part.notes.size());
    info.track = part.track;
    info.clef = part.track >= 0 ? part.clef : ClefForRange({});
    info.hidden = part.drums;
    result.parts.push_back(std::move(info));
    if (part.track < 0) leftOut += "\n" + part.name;
  }

  {
    auto lock = song.Lock();
    for (Part& part : parts) {
      if (part.track < 0 || part.placed.bars.empty()) continue;
      Track& track = song.tracks[part.track];
      track.name = TrackNameFromMidiText(part.name);
      track.bars = std::move(part.placed.bars);
      track.instrument = part.instrument;
      track.clef = part.clef;
      if (part.drums) track.visible = 0;
      if (part.hand == Hand::Lower) track.showLabel = 0;
    }
    // Two hands on two staves joined by a brace; staves count the shown tracks with bars.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      const Part& upper = parts[i];
      const Part& lower = parts[i + 1];
      if (upper.hand != Hand::Upper || lower.hand != Hand::Lower || upper.track < 0 ||
          lower.track < 0)
        continue;
      auto staffOf = [&](int t) {
        int staff = 0;
        for (int k = 0; k < t; ++k)
          staff += song.tracks[k].visible && song.tracks[k].barCount() > 0 ? 1 : 0;
        return staff;
      };
      if (song.tracks[upper.track].barCount() == 0 || song.tracks[lower.track].barCount() == 0)
        continue;
      Bracket brace;
      brace.firstStaff = staffOf(upper.track);
      brace.lastStaff = staffOf(lower.track);
      brace.isBrace = 1;
      LinkAtHead(song.settings.brackets, brace);
    }
    SetImportedTitles(song.settings, title);
    if (key >= 0) song.info.key = static_cast<int16_t>(key);
    song.modified = 1;
  }
  if (!leftOut.empty()) ui.ShowMessage(FormatCount(MsgPartsLeftOut, TrackCount) + leftOut);
  if (!complete) ui.ShowMessage(FormatCount(MsgMidiTooLong, MaxImportBars));
  if (result.damaged) ui.ShowMessage(MsgMidiDamaged);
  return result;
}

}  // namespace quavel
