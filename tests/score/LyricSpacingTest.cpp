// No two syllables of a verse overlap: over every page of the example songs, of real MIDI files
// with syllables put under their notes, and of a song with long syllables on short notes, the
// syllables drawn on one lyric line keep at least half a space between them. Widths are those
// of the text font (the table the layout measures with, checked against the font itself by the
// surface tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "drawing/ScorePage.h"
#include "layout/ScoreLayout.h"
#include "layout/TextWidths.h"
#include "midi/MidiFileReader.h"
#include "model/SongFile.h"
#include "surface/RecordingSurface.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

constexpr float Scale = 10.0f;  // device units per mm

// Syllables in the order they are put under the notes: long ones, short ones, punctuation.
const std::vector<std::string> kWords = {"sprossen,", "wunderbar,", "ja.",  "Mond,",      "er",
                                         "Ab-",       "end-",       "lied", "Frühlings-", "zeit",
                                         "o",         "Wäl-",       "der",  "schließ-",   "lich"};

// Puts a syllable in verses 1 and 2 under every note of the first track that has notes.
void AddSyllables(Song& song) {
  size_t word = 0;
  for (Track& track : song.tracks) {
    if (track.barCount() == 0) continue;
    bool any = false;
    for (auto& bar : track.bars) {
      std::set<int> positions;  // one syllable for the notes of a chord
      for (const Note& note : ListOrder(bar->notes)) {
        if ((note.attributes & NoteRest) || !positions.insert(note.position).second) continue;
        LyricEntry entry = NewLyricEntry();
        entry.position = note.position;
        entry.verses[0] = Cp850String::FromUtf8(kWords[word++ % kWords.size()]);
        entry.verses[1] = Cp850String::FromUtf8(kWords[(word * 7) % kWords.size()]);
        LinkAtHead(bar->lyrics, entry);
        any = true;
      }
    }
    if (any) return;
  }
}

std::unique_ptr<Song> Example(const std::string& name) {
  auto song = std::make_unique<Song>();
  EXPECT_TRUE(ReadSongFile(*song, std::string(QUAVEL_EXAMPLES) + "/" + name).ok) << name;
  // An example without a text gets the syllables of the list.
  const bool sung = std::any_of(song->tracks.begin(), song->tracks.end(), [](const Track& t) {
    return std::any_of(t.bars.begin(), t.bars.end(),
                       [](const auto& bar) { return !bar->lyrics.empty(); });
  });
  if (!sung) AddSyllables(*song);
  song->settings.showLyrics = 1;
  return song;
}

std::unique_ptr<Song> ImportedWithSyllables(const std::string& name) {
  auto song = NewTestSong();
  RecordingUi ui;
  const MidiImportResult result =
      ImportMidiFile(*song, std::string(QUAVEL_MIDI_FIXTURES) + "/" + name, ui);
  EXPECT_EQ(result.status, MidiImportStatus::Imported) << name;
  AddSyllables(*song);
  song->settings.showLyrics = 1;
  return song;
}

// Long syllables on sixteenths and eighths, a lone syllable between notes, several bars.
std::unique_ptr<Song> ProbeSong() {
  auto song = NewTestSong();
  for (int b = 0; b < 6; ++b) {
    std::vector<N> notes;
    for (int p = 48; p >= 0; p -= (p >= 32 ? 4 : 8)) notes.push_back({p, p >= 32 ? 4 : 8, 60 + b});
    Bar& bar = AddBar(*song, 0, notes);
    for (const N& n : notes) {
      LyricEntry entry = NewLyricEntry();
      entry.position = static_cast<int16_t>(n.position);
      entry.verses[0] = Cp850String::FromUtf8(kWords[(n.position + b) % kWords.size()]);
      entry.verses[2] = Cp850String::FromUtf8(kWords[(n.position / 4 + 3) % kWords.size()]);
      LinkAtHead(bar.lyrics, entry);
    }
  }
  song->settings.showLyrics = 1;
  return song;
}

struct Syllable {
  int32_t x;
  int32_t width;
  std::string text;
};

// Draws every page and checks each lyric line; returns how many syllables were drawn.
size_t ExpectSyllablesApart(Song& song, const std::string& name) {
  EXPECT_TRUE(BuildScoreLayout(song));
  const TextMeasure& font = TextMeasure::ForFaceName(song.settings.textFace.ToUtf8());
  size_t drawn = 0;
  for (int page = 1; page <= LayoutValuesOf(song).pageCount; ++page) {
    RecordingSurface surface;
    const ScoreTarget target = PrinterTarget(page, Scale, 3000);
    DrawScorePage(song, surface, GpiRect{0, 0, 2100, 3000}, target);
    // Lyric lines by page, baseline and character box (one box per staff height).
    std::set<std::pair<Fixed, Fixed>> boxes;
    for (int s = 0; s < LayoutValuesOf(song).staffCount; ++s) {
      const float H = LayoutValuesOf(song).staffHeight[s];
      boxes.insert({FixedFromFloat(0.6f * H * Scale), FixedFromFloat(0.7f * H * Scale)});
    }
    std::map<std::tuple<int32_t, Fixed, Fixed>, std::vector<Syllable>> lines;
    RecordingSurface measure;
    for (const GpiCall& c : surface.Calls(GpiOp::CharStringAt)) {
      if (c.charSet != 54 || !boxes.count({c.boxWidth, c.boxHeight})) continue;
      const auto width = static_cast<int32_t>(
          TextWidth(c.text, static_cast<float>(c.boxWidth) / 65536.0f, font) + 0.5f);
      // Centred and right-aligned syllables were moved left by the recorder's own width: find
      // their anchor again and place the font's width there.
      measure.GpiSetCharBox(c.boxWidth, c.boxHeight);
      const int32_t recorded = measure.GpiQueryTextBox(c.text)[TxtboxTopRight].x;
      int32_t left = c.points[0].x;
      if (song.settings.lyricAlign == 1) left = left + recorded / 2 - width / 2;
      if (song.settings.lyricAlign > 1) left = left + recorded - width;
      lines[{c.points[0].y, c.boxWidth, c.boxHeight}].push_back({left, width, c.text});
    }
    for (auto& [key, syllables] : lines) {
      std::sort(syllables.begin(), syllables.end(),
                [](const Syllable& a, const Syllable& b) { return a.x < b.x; });
      const float space = TextWidth(" ", static_cast<float>(std::get<1>(key)) / 65536.0f, font);
      for (size_t i = 0; i + 1 < syllables.size(); ++i) {
        const Syllable& a = syllables[i];
        const Syllable& b = syllables[i + 1];
        EXPECT_GE(b.x - (a.x + a.width), static_cast<int32_t>(space / 2.0f))
            << name << " page " << page << ": \"" << a.text << "\" runs into \"" << b.text << "\"";
      }
      drawn += syllables.size();
    }
  }
  return drawn;
}

TEST(LyricSpacing, NoTwoSyllablesOfAVerseOverlap) {
  struct Source {
    std::string name;
    std::unique_ptr<Song> song;
  };
  std::vector<Source> sources;
  for (const char* name : {"Abendlied.mus", "KleinesStueck.mus", "TanzInEs.mus"}) {
    sources.push_back({name, Example(name)});
  }
  for (const char* name : {"Temple.mid", "MainTheme.mid", "test-karaoke-kar.mid"}) {
    sources.push_back({name, ImportedWithSyllables(name)});
  }
  sources.push_back({"probe", ProbeSong()});
  for (Source& source : sources) {
    // Every alignment of the syllables to their notes.
    for (uint8_t align : {0, 1, 2}) {
      SCOPED_TRACE(source.name + " align " + std::to_string(align));
      source.song->settings.lyricAlign = align;
      const size_t drawn = ExpectSyllablesApart(*source.song, source.name);
      EXPECT_GT(drawn, 10u);
    }
  }
}

}  // namespace
}  // namespace quavel::test
