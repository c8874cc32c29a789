/*
 * Imports a MusicXML file into a song. ImportMusicXmlFile checks the extension and size and loads
 * the bytes; DecodeMusicXml extracts the score text, reads it, gives each staff a track and builds
 * the bars. All of this happens before the song is locked, so a failure returns a message and
 * leaves the song as it was. The finished bars, tempos, brackets and titles then go in under one
 * lock, and what was left out is reported after it is released.
 */
#include "musicxml/MusicXmlImport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>
#include <tuple>

#include "base/AtomicFile.h"
#include "midi/ImportedLook.h"
#include "midi/ImportedTempo.h"
#include "midi/TrackChunkParser.h"
#include "musicxml/MusicXmlMessages.h"
#include "musicxml/ScoreContainer.h"
#include "musicxml/ScoreReader.h"
#include "musicxml/TrackBuilder.h"

namespace quavel {
namespace {

using midi_chunk::FormatCount;

constexpr size_t kMaxNameChars = 79;
// Parts left out are named up to this many; the rest are counted.
constexpr int kMostNamedParts = 20;

std::string LowerCase(std::string text) {
  // The parameter is an unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 can be as plain char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Ties a staff of a part to the track it fills. The list is ordered by part, then staff, and
// `track` equals the position in the list.
struct StaffTrack {
  size_t part;
  int staff;
  int track;  // 0..15
};

// Every bar plays at the tempo in force at its start; a change inside a bar counts from the
// next one. All tracks share the bars' times.
std::vector<uint8_t> BarTempos(const ReadScore& score, int barCount, bool& named) {
  // The changes of all parts are pooled per bar, in part order, so of several at the start of a
  // bar the last one listed counts.
  std::vector<std::vector<TimedValue>> byBar(static_cast<size_t>(barCount));
  named = false;
  for (const ReadPart& part : score.parts) {
    for (size_t b = 0; b < part.measures.size() && b < byBar.size(); ++b) {
      const auto& tempos = part.measures[b].tempos;
      byBar[b].insert(byBar[b].end(), tempos.begin(), tempos.end());
      named = named || !tempos.empty();
    }
  }
  // Bars play at the default tempo until the score names one.
  std::vector<uint8_t> tempos(static_cast<size_t>(barCount), DefaultMidiTempo);
  // A `next` of -1 means that no change is waiting.
  int tempo = DefaultMidiTempo, next = -1;
  for (size_t b = 0; b < byBar.size(); ++b) {
    // The waiting change is applied before the bar's own entries, so a tempo at the start of this
    // bar overrides it. A 90 at position 32 of bar 5 leaves bar 5 alone and takes effect in bar 6.
    if (next > 0) tempo = next, next = -1;
    for (const TimedValue& t : byBar[b]) {
      if (std::lround(t.position) == 0) {
        tempo = t.value;
      } else {
        next = t.value;
      }
    }
    tempos[b] = static_cast<uint8_t>(tempo);
  }
  return tempos;
}

// The brackets of the part groups and the braces of parts on several staves, each once. Every
// track made has bars and is shown, so a track's staff is its index.
std::vector<Bracket> BracketsOf(const ReadScore& score, const std::vector<StaffTrack>& staves) {
  std::set<std::tuple<int, int, int>> made;
  std::vector<Bracket> brackets;
  auto add = [&](int first, int last, bool brace) {
    // A negative `first` means that none of the parts in the range got a track; the set refuses a
    // bracket already made.
    if (first < 0 || !made.insert({first, last, brace ? 1 : 0}).second) return;
    brackets.push_back({first, last, static_cast<uint8_t>(brace ? 1 : 0)});
  };
  // Since the staves are ordered, the first and last match are the outermost tracks of the parts.
  // Parts without a track inside the range are simply passed over.
  auto range = [&](int firstPart, int lastPart) {
    int first = -1, last = -1;
    for (const StaffTrack& st : staves) {
      const int part = static_cast<int>(st.part);
      if (part < firstPart || part > lastPart) continue;
      if (first < 0) first = st.track;
      last = st.track;
    }
    return std::pair<int, int>{first, last};
  };
  for (const PartGroup& group : score.groups) {
    const auto [first, last] = range(group.firstPart, group.lastPart);
    add(first, last, group.brace);
  }
  // A part of several staves is braced, as a piano's two staves are, unless a group is.
  for (const StaffTrack& st : staves) {
    // Only a part's first staff is considered, so each part is looked at once.
    if (st.staff != 0) continue;
    const auto [first, last] = range(static_cast<int>(st.part), static_cast<int>(st.part));
    if (last == first) continue;
    // A group bracket over exactly the same staves suffices, whether it is a brace or not.
    const bool covered = std::any_of(brackets.begin(), brackets.end(),
                                     [first = first, last = last](const Bracket& b) {
                                       return b.firstStaff == first && b.lastStaff == last;
                                     });
    if (!covered) add(first, last, true);
  }
  return brackets;
}

void SetTitles(ScoreSettings& settings, const ReadScore& score, std::string_view fileName) {
  // The limit is applied after the conversion, so it counts characters of the converted text.
  Cp850String title = Cp850String::FromUtf8(score.title).Left(kMaxNameChars);
  if (title.empty()) title = TitleFromFileName(fileName);
  SetImportedTitles(settings, title);
  settings.subtitle = Cp850String::FromUtf8(score.subtitle).Left(kMaxNameChars);
  settings.composer = Cp850String::FromUtf8(score.composer).Left(kMaxNameChars);
  settings.showSubtitle = settings.subtitle.empty() ? 0 : 1;
  settings.showComposer = settings.composer.empty() ? 0 : 1;
}

}  // namespace

bool HasMusicXmlExtension(const std::string& path) {
  const std::string extension = LowerCase(std::filesystem::path(path).extension().string());
  return extension == ".musicxml" || extension == ".xml" || extension == ".mxl";
}

MusicXmlImportResult DecodeMusicXml(Song& song, std::string bytes, EditorUi& ui,
                                    std::string_view fileName) {
  MusicXmlImportResult result;
  ScoreText text = ScoreTextOf(std::move(bytes));
  if (!text.ok) {
    result.message = text.message;
    return result;
  }
  ScoreReadResult read = ReadScoreText(text.xml);
  text.xml = {};
  if (!read.ok) {
    result.message = read.message;
    return result;
  }
  const ReadScore& score = read.score;
  DroppedItems& dropped = read.dropped;

  // Tracks: each staff of each part in order, while tracks are free.
  std::vector<StaffTrack> staves;
  std::string leftOut;
  int leftOutCount = 0;
  int barCount = 0;
  for (size_t p = 0; p < score.parts.size(); ++p) {
    const ReadPart& part = score.parts[p];
    // The longest part sets the length for all tracks, even if that part itself finds no track
    // below.
    barCount = std::max(barCount, static_cast<int>(part.measures.size()));
    // A part is taken with all its staves or not at all, and the search goes on after a miss: with
    // 14 of 16 tracks used, a part of three staves is left out, but a later one of two still fits.
    if (static_cast<int>(staves.size()) + part.staves > TrackCount) {
      if (++leftOutCount <= kMostNamedParts) {
        leftOut.append("\n").append(part.name.empty() ? part.id : part.name);
      }
      continue;
    }
    for (int s = 0; s < part.staves; ++s) staves.push_back({p, s, static_cast<int>(staves.size())});
  }
  if (barCount == 0) {
    result.message = MsgXmlNoParts;
    return result;
  }

  // `built` runs parallel to `staves`: the same index means the same staff in both.
  std::vector<BuiltTrack> built;
  for (const StaffTrack& st : staves) {
    built.push_back(BuildStaffBars(score.parts[st.part], st.staff, barCount, dropped));
    result.noteCount += built.back().notes;
  }
  bool tempoNamed = false;
  const std::vector<uint8_t> tempos = BarTempos(score, barCount, tempoNamed);
  // Wedges count as dynamics too, and parts that got no track are included.
  const bool dynamicsNamed = std::any_of(score.parts.begin(), score.parts.end(), [](const auto& p) {
    return std::any_of(p.measures.begin(), p.measures.end(), [](const ReadMeasure& m) {
      return !m.dynamics.empty() || !m.wedges.empty();
    });
  });
  // The first part whose signature yields a key decides; if none does, the song keeps its key.
  int key = -1;
  for (const ReadPart& part : score.parts) {
    if (key < 0 && part.hasKey) key = KeyForSignature(part.fifths);
  }

  {
    auto lock = song.Lock();
    for (size_t i = 0; i < staves.size(); ++i) {
      const StaffTrack& st = staves[i];
      const ReadPart& part = score.parts[st.part];
      Track& track = song.tracks[st.track];
      track.bars = std::move(built[i].bars);
      // `tempos` has `barCount` entries, so a built track must not have more bars than that.
      for (size_t b = 0; b < track.bars.size(); ++b) track.bars[b]->tempo = tempos[b];
      Cp850String name = Cp850String::FromUtf8(part.name).Left(kMaxNameChars);
      // An empty name or a negative program means the score gives none, and the track keeps its
      // own.
      if (!name.empty()) track.name = name;
      if (part.program >= 0) track.instrument = static_cast<uint8_t>(part.program);
      // Without a clef in the score, the clef is chosen from the pitches of the staff.
      const int clef = st.staff < static_cast<int>(part.clefs.size()) ? part.clefs[st.staff] : -1;
      if (clef >= 0) {
        track.clef = static_cast<uint8_t>(clef);
      } else {
        track.clef = ClefForRange(built[i].pitches);
      }
      // The lower staves of a part are labelled by the first.
      if (st.staff > 0) track.showLabel = 0;
    }
    const std::vector<Bracket> brackets = BracketsOf(score, staves);
    for (const Bracket& bracket : brackets) LinkAtHead(song.settings.brackets, bracket);
    SetTitles(song.settings, score, fileName);
    song.settings.showTempo = tempoNamed ? 1 : 0;
    song.settings.showDynamics = dynamicsNamed ? 1 : 0;
    if (key >= 0) song.info.key = static_cast<int16_t>(key);
    song.modified = 1;
  }

  // With 23 parts left out, 20 are named and a last line gives the remaining 3.
  if (leftOutCount > kMostNamedParts) {
    leftOut.append("\n").append(FormatCount(MsgXmlMoreParts, leftOutCount - kMostNamedParts));
  }
  if (!leftOut.empty()) ui.ShowMessage(FormatCount(MsgXmlPartsLeftOut, TrackCount) + leftOut);
  if (read.limits.tooManyMeasures)
    ui.ShowMessage(FormatCount(MsgXmlTooManyMeasures, MaxScoreMeasures));
  if (read.limits.tooManyNotes) ui.ShowMessage(FormatCount(MsgXmlTooManyNotes, MaxScoreNotes));
  const std::string droppedText = dropped.Message();
  if (!droppedText.empty()) ui.ShowMessage(droppedText);
  if (dropped.otherTuplets) ui.ShowMessage(MsgXmlTuplets);
  // An import counts as successful even if parts, notes or other items were left out; the messages
  // above say so.
  result.imported = true;
  return result;
}

MusicXmlImportResult ImportMusicXmlFile(Song& song, const std::string& path, EditorUi& ui) {
  MusicXmlImportResult result;
  if (!HasMusicXmlExtension(path)) {
    result.message = MsgXmlWrongName;
    return result;
  }
  std::string bytes;
  std::error_code error;
  // The overload with an error code does not throw. If the size cannot be read, the check is
  // skipped and the failure to read the file is reported below.
  const auto size = std::filesystem::file_size(path, error);
  // A plain score is capped as its text is; a compressed one may not be above that either.
  if (!error && size > MaxScoreTextBytes) {
    // The shift by 20 turns bytes into whole mebibytes for the message.
    result.message = FormatCount(MsgXmlTooLarge, static_cast<int>(MaxScoreTextBytes >> 20));
    return result;
  }
  if (!ReadWholeFile(path, bytes)) {
    result.message = MsgXmlCannotOpen;
    return result;
  }
  // Only the file name is passed on, without its folder; it serves as the title when the score has
  // none.
  return DecodeMusicXml(song, std::move(bytes), ui,
                        std::filesystem::path(path).filename().string());
}

}  // namespace quavel
