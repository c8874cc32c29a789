// Lyrics of imported files: lyric events and the text events of karaoke files become the
// syllables under the notes they start with, joined within a word by hyphens as typed ones are.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "midi/MidiFileReader.h"
#include "tests/midi/MidiTestSupport.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScratchDirTest.h"

namespace quavel {
namespace {

using test::SmfFile;

// "bar.position=text" for every syllable of one verse of a track, in time order.
std::string Verse(const Song& song, int track, int verse = 0) {
  std::string out;
  const auto& bars = song.tracks[track].bars;
  for (size_t b = 0; b < bars.size(); ++b) {
    std::vector<LyricEntry> entries(bars[b]->lyrics.begin(), bars[b]->lyrics.end());
    std::sort(entries.begin(), entries.end(),
              [](const LyricEntry& x, const LyricEntry& y) { return x.position < y.position; });
    for (const LyricEntry& e : entries) {
      const std::string text = e.verses[static_cast<size_t>(verse)].ToUtf8();
      if (text.empty()) continue;
      if (!out.empty()) out += ' ';
      out += std::to_string(b);
      out += '.';
      out += std::to_string(e.position);
      out += '=';
      out += text;
    }
  }
  return out;
}

std::string Imported(const std::vector<std::string>& chunks, int track = 0, int verse = 0,
                     std::string_view fileName = {}) {
  Song song;
  NewSong(song, 1);
  test::RecordingUi ui;
  DecodeMidiFile(song, SmfFile(192, chunks), ui, fileName);
  return Verse(song, track, verse);
}

// A meta event of `type` with `text` after `delta` (hex).
std::string Meta(const char* delta, int type, std::string_view text) {
  char head[24];
  std::snprintf(head, sizeof head, "%s FF %02X %02X ", delta, type, static_cast<int>(text.size()));
  std::string hex = head;
  hex += test::Hex(text);
  hex += ' ';
  return hex;
}

// Eighth notes (96 ticks, 8 64ths) one after the other on key 60.
std::string Eighths(int count) {
  std::string hex;
  for (int i = 0; i < count; ++i) hex += "00 90 3C 40 60 80 3C 40 ";
  return hex;
}

// Lyric texts, one on each of the eighths: each starts where the one before ended (delta 96).
std::string OnEighths(int type, const std::vector<std::string_view>& texts) {
  std::string hex;
  for (size_t i = 0; i < texts.size(); ++i) hex += Meta(i == 0 ? "00" : "60", type, texts[i]);
  return hex;
}

TEST(ImportedLyrics, LyricEventsBecomeSyllablesUnderTheirNotes) {
  struct Case {
    const char* what;
    std::vector<std::string> chunks;
    const char* verse;
  };
  const std::string notes = Eighths(4);
  const Case cases[] = {
      {"blanks end words, the other syllables get a hyphen",
       {OnEighths(5, {"Hal", "lo ", "Welt", "!"}) + notes},
       "0.0=Hal- 0.8=lo 0.16=Welt- 0.24=!"},
      {"blanks before a word, hyphens written in the file",
       {OnEighths(5, {"Hal-", "lo", " lie", "be"}) + notes},
       "0.0=Hal- 0.8=lo 0.16=lie- 0.24=be"},
      {"line marks end words and are left out",
       {OnEighths(5, {"\\Ka", "ra", "/o", "ke\r"}) + notes},
       "0.0=Ka- 0.8=ra 0.16=o- 0.24=ke"},
      {"texts that mark no word ends stand as they are",
       {OnEighths(5, {"eins", "zwei", "drei", "vier"}) + notes},
       "0.0=eins 0.8=zwei 0.16=drei 0.24=vier"},
      {"a mark alone ends the word before",
       {OnEighths(5, {"A", "/", "B"}) + notes},
       "0.0=A 0.16=B"},
      {"Latin-1 and UTF-8",
       {OnEighths(5, {"Gr\xFC\xDF ", "Gr\xC3\xBC\xC3\x9F "}) + notes},
       "0.0=Grüß 0.8=Grüß"},
      {"a syllable a little early or late goes under its note",
       {notes, Meta("00", 5, "a ") + Meta("54", 5, "b ") + Meta("78", 5, "c ")},
       "0.0=a 0.8=b 0.16=c"},
      {"no note near: the syllable's own time",
       {"00 90 3C 40 60 80 3C 40 " + Meta("83 00", 5, "spät ")},
       "0.40=spät"},
      {"two syllables on one note are sung together",
       {Meta("00", 5, "a ") + Meta("00", 5, "b ") + notes},
       "0.0=a b"},
      {"lyrics in a chunk without notes go to the track whose notes they start with",
       {"00 90 30 40 83 00 80 30 40", notes, OnEighths(5, {"eins ", "zwei "})},
       ""},
      {"text events of a file that is no karaoke file are no lyrics",
       {OnEighths(1, {"eins ", "zwei "}) + notes},
       ""},
      {"karaoke header lines are left out",
       {Meta("00", 1, "@KMIDI KARAOKE FILE") + Meta("00", 1, "@TLied") +
        OnEighths(1, {"eins ", "zwei "}) + notes},
       "0.0=eins 0.8=zwei"},
      {"lyric events win over karaoke texts",
       {Meta("00", 1, "@TLied") + OnEighths(1, {"Text "}) + OnEighths(5, {"Lyrik "}) + notes},
       "0.0=Lyrik"},
      {"syllables after the last bar are left out",
       {"00 90 3C 40 60 80 3C 40 " + Meta("00", 5, "ja ") + Meta("86 00", 5, "nein ")},
       "0.8=ja"},
  };
  for (const Case& c : cases) EXPECT_EQ(Imported(c.chunks), c.verse) << c.what;
  // The lyrics of the chunk without notes: under the second track, whose eighths they match.
  const std::vector<std::string> apart = {"00 90 30 40 83 00 80 30 40", Eighths(4),
                                          OnEighths(5, {"eins ", "zwei "})};
  EXPECT_EQ(Imported(apart, 1), "0.0=eins 0.8=zwei");
}

TEST(ImportedLyrics, FurtherLyricTracksAreFurtherVerses) {
  // Nine lyric chunks beside the notes: the ninth finds no verse left.
  std::vector<std::string> chunks = {Eighths(2)};
  const std::string names = "123456789";
  for (char n : names) chunks.push_back(Meta("00", 5, std::string{'v', n}));
  for (int v = 0; v < 8; ++v) {
    EXPECT_EQ(Imported(chunks, 0, v), std::string("0.0=v").append(1, names[v])) << v;
  }
  // The track's own lyrics come first.
  const std::vector<std::string> own = {Meta("00", 5, "eigen") + Eighths(1), Meta("00", 5, "mehr")};
  EXPECT_EQ(Imported(own, 0, 0), "0.0=eigen");
  EXPECT_EQ(Imported(own, 0, 1), "0.0=mehr");
}

TEST(ImportedLyrics, KaraokeAndLyricFilesFromOtherPrograms) {
  struct Case {
    const char* file;
    const char* verse;  // the start of verse 1 of track 0
  };
  const Case cases[] = {
      {"test-karaoke-kar.mid",
       "0.0=Ma- 0.12=ry 0.16=was 0.24=a 0.32=lit- 0.40=tle 0.48=lame, 1.0=Lit- 1.8=tle"},
      {"MIDIOkFormat1-lyrics.mid", "0.0=He- 0.21=llo 0.37=Ka- 0.48=ra- 0.59=o- 1.5=ke"},
  };
  for (const Case& c : cases) {
    Song song;
    NewSong(song, 1);
    test::RecordingUi ui;
    ImportMidiFile(song, test::Fixture(c.file), ui);
    EXPECT_EQ(Verse(song, 0).substr(0, std::string_view(c.verse).size()), c.verse) << c.file;
  }
}

class KaraokeFile : public test::ScratchDirTest {};

TEST_F(KaraokeFile, KarFilesAreImportedWithTheirTexts) {
  // Texts without a karaoke header: lyrics only in a file named ".kar".
  const std::string bytes = SmfFile(192, {OnEighths(1, {"La ", "la "}) + Eighths(2)});
  for (const auto& [name, verse] :
       {std::pair{"lied.kar", "0.0=La 0.8=la"}, std::pair{"LIED.KAR", "0.0=La 0.8=la"},
        std::pair{"lied.mid", ""}}) {
    const std::string path = P(name);
    std::ofstream(path, std::ios::binary) << bytes;
    Song song;
    NewSong(song, 1);
    test::RecordingUi ui;
    ASSERT_EQ(ImportMidiFile(song, path, ui).status, MidiImportStatus::Imported) << name;
    EXPECT_EQ(Verse(song, 0), verse) << name;
  }
}

}  // namespace
}  // namespace quavel
