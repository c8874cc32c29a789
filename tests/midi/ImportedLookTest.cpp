// What an import sets besides the notes: clefs from the notes, the key from the first key
// signature, and a title block without the placeholders of a new song.
#include <gtest/gtest.h>

#include <fstream>

#include "midi/ImportedLook.h"
#include "midi/MidiFileReader.h"
#include "tests/midi/MidiTestSupport.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScratchDirTest.h"

namespace quavel {
namespace {

using test::SmfFile;

struct Imported {
  Song song;
  test::RecordingUi ui;
  MidiImportResult result;
  explicit Imported(std::string_view bytes, std::string_view fileName = {}) {
    NewSong(song, 1);
    result = DecodeMidiFile(song, bytes, ui, fileName);
  }
};

// Event data playing the MIDI keys one after the other, a 64th each.
std::string Notes(const std::vector<int>& keys) {
  std::string hex;
  for (int key : keys) {
    char event[40];
    std::snprintf(event, sizeof event, "00 90 %02X 40 0C 80 %02X 40 ", key, key);
    hex += event;
  }
  return hex;
}

// A meta event at delta 0 with the given text.
std::string MetaText(int type, std::string_view text) {
  char head[16];
  std::snprintf(head, sizeof head, "00 FF %02X %02X ", type, static_cast<int>(text.size()));
  return head + test::Hex(text) + " ";
}

TEST(ImportedLook, ClefFromTheNotesOfEachTrack) {
  struct Case {
    const char* what;
    std::vector<int> keys;  // MIDI keys; 60 is middle c
    uint8_t clef;
  };
  const Case cases[] = {
      {"all below middle c", {36, 41, 43, 48, 55}, ClefBass},
      {"all above", {64, 67, 72, 76, 79}, ClefTreble},
      {"most below, a high note", {38, 43, 47, 50, 84}, ClefBass},
      {"most above, a low note", {28, 65, 69, 72, 74}, ClefTreble},
      {"half below is not most", {59, 59, 72, 72}, ClefTreble},
      {"middle c itself is not below", {60, 60, 60, 45}, ClefTrebleOctaveDown},
      {"tenor range around middle c", {55, 57, 59, 60, 62, 64, 65}, ClefTrebleOctaveDown},
      {"bass range with a few high notes", {40, 43, 45, 48, 52, 57, 62}, ClefBass},
      {"melody around the treble staff", {60, 62, 64, 67, 72, 74}, ClefTreble},
  };
  for (const Case& c : cases) {
    // A second chunk of high notes shows that every track gets its own clef.
    Imported in(SmfFile(192, {Notes(c.keys), Notes({72, 76})}));
    EXPECT_EQ(in.song.tracks[0].clef, c.clef) << c.what;
    EXPECT_EQ(in.song.tracks[1].clef, ClefTreble) << c.what;
  }
  // Pitch counts straight: no notes, and counts that outweigh the spread of pitches.
  EXPECT_EQ(ClefForPitches({}), ClefTreble);
  PitchCounts counts{};
  counts[24] = 10;  // ten low c's against five high notes
  for (int pitch : {60, 62, 64, 65, 67}) counts[static_cast<size_t>(pitch)] = 1;
  EXPECT_EQ(ClefForPitches(counts), ClefBass);
}

TEST(ImportedLook, KeyFromTheFirstKeySignature) {
  struct Case {
    const char* what;
    std::vector<std::string> chunks;
    int16_t key;
  };
  const std::string notes = Notes({60});
  const Case cases[] = {
      {"no key signature", {notes}, 0},
      {"C major", {"00 FF 59 02 00 00 " + notes}, 0},
      {"two sharps: D major", {"00 FF 59 02 02 00 " + notes}, 2},
      {"six sharps: F sharp major", {"00 FF 59 02 06 00 " + notes}, 6},
      {"seven sharps sound as D flat", {"00 FF 59 02 07 00 " + notes}, 7},
      {"one flat: F major", {"00 FF 59 02 FF 00 " + notes}, 11},
      {"three flats: E flat major", {"00 FF 59 02 FD 00 " + notes}, 9},
      {"five flats: D flat major", {"00 FF 59 02 FB 00 " + notes}, 7},
      {"six flats sound as F sharp", {"00 FF 59 02 FA 00 " + notes}, 6},
      {"seven flats sound as B", {"00 FF 59 02 F9 00 " + notes}, 5},
      {"A minor: C major's signature", {"00 FF 59 02 00 01 " + notes}, 0},
      {"E minor: one sharp", {"00 FF 59 02 01 01 " + notes}, 1},
      {"D minor: one flat", {"00 FF 59 02 FF 01 " + notes}, 11},
      {"the first of two", {"00 FF 59 02 03 00 " + notes + "00 FF 59 02 FE 00"}, 3},
      {"a count no key has is passed over", {"00 FF 59 02 08 00 00 FF 59 02 01 00 " + notes}, 1},
      {"from the conductor chunk", {"00 FF 59 02 FE 00", "00 FF 59 02 04 00 " + notes}, 10},
      {"from a later chunk", {"00 FF 03 01 41", "00 FF 59 02 04 00 " + notes}, 4},
  };
  for (const Case& c : cases) {
    Imported in(SmfFile(192, c.chunks));
    EXPECT_EQ(in.song.info.key, c.key) << c.what;
  }
  for (int count = -7; count <= 7; ++count) {
    EXPECT_EQ(KeyForSignature(count), (count + 12) % 12) << count;
  }
  EXPECT_EQ(KeyForSignature(8), -1);
  EXPECT_EQ(KeyForSignature(-8), -1);
}

TEST(ImportedLook, TitleFromTheSequenceNameOrTheFileName) {
  struct Case {
    const char* what;
    std::string file;
    std::string_view fileName;
    const char* title;  // UTF-8
  };
  const std::string notes = Notes({60});
  const Case cases[] = {
      {"format 1: the first chunk's name",
       SmfFile(192, {MetaText(3, "Sonate") + MetaText(3, "Zweiter Name"),
                     MetaText(3, "Klavier") + notes}),
       "sonate.mid", "Sonate"},
      {"format 0: the track's name", SmfFile(192, {MetaText(3, "Lied") + notes}, -1, 0), "lied.mid",
       "Lied"},
      {"only later chunks named: the file name",
       SmfFile(192, {"00 FF 51 03 07 A1 20", MetaText(3, "Klavier") + notes}), "Mein Lied.mid",
       "Mein Lied"},
      {"a blank name: the file name", SmfFile(192, {MetaText(3, "  \r\n") + notes}), "x.y.midi",
       "x.y"},
      {"no name and no file name", SmfFile(192, {notes}), "", ""},
      {"Latin-1",
       SmfFile(192, {MetaText(3,
                              "Stra\xDF"
                              "e") +
                     notes}),
       "", "Straße"},
      {"UTF-8",
       SmfFile(192, {MetaText(3,
                              "Stra\xC3\x9F"
                              "e") +
                     notes}),
       "", "Straße"},
      {"characters code page 850 lacks",
       SmfFile(192, {MetaText(3, "5 \xE2\x82\xAC \xCE\xA9") + notes}), "", "5 ? ?"},
      {"control characters and blanks", SmfFile(192, {MetaText(3, "\t A\tB \0C") + notes}), "",
       "A B"},
      {"a file name in UTF-8", SmfFile(192, {notes}), "Ärger über Öl.MID", "Ärger über Öl"},
  };
  for (const Case& c : cases) {
    Imported in(c.file, c.fileName);
    const ScoreSettings& s = in.song.settings;
    EXPECT_EQ(s.title.ToUtf8(), c.title) << c.what;
    EXPECT_EQ(s.showTitle, c.title[0] != '\0' ? 1 : 0) << c.what;
  }
  // Long names are cut to what the title field holds.
  Imported longName(SmfFile(192, {MetaText(3, std::string(120, 'x')) + notes}));
  EXPECT_EQ(longName.song.settings.title.storedBytes(), std::string(79, 'x'));
}

TEST(ImportedLook, NoPlaceholdersPrintButTheTitle) {
  Imported in(SmfFile(192, {MetaText(3, "Sonate") + Notes({60, 64})}));
  const ScoreSettings& s = in.song.settings;
  EXPECT_EQ(s.title.ToUtf8(), "Sonate");
  EXPECT_EQ(s.showTitle, 1);
  EXPECT_TRUE(s.subtitle.empty());
  EXPECT_TRUE(s.composer.empty());
  EXPECT_EQ(s.showSubtitle, 0);
  EXPECT_EQ(s.showComposer, 0);
  EXPECT_EQ(s.showTempo, 0);
  EXPECT_EQ(s.showDynamics, 0);
  // The rest of the settings are those of a new song.
  EXPECT_EQ(s.showBarNumbers, 1);
  EXPECT_EQ(s.textFace.ToUtf8(), "Times New Roman");

  // A refused file leaves the new song as it was.
  Imported refused(SmfFile(0, {Notes({60})}));
  EXPECT_EQ(refused.result.status, MidiImportStatus::Refused);
  EXPECT_EQ(refused.song.settings.title.ToUtf8(), "Titel des Stückes");
  EXPECT_EQ(refused.song.settings.showTempo, 1);
}

TEST(ImportedLook, TextsAreUtf8ElseLatin1OrTheCodePageOfOurOlderExports) {
  struct Case {
    std::string bytes;
    LegacyText legacy;
    const char* text;  // UTF-8
  };
  const Case cases[] = {
      {"Sp\xC3\xA5r", LegacyText::Latin1, "Spår"},    // valid UTF-8 from any program
      {"Sp\xC3\xA5r", LegacyText::Cp850, "Spår"},     // our export now
      {"Sp\xE5r", LegacyText::Latin1, "Spår"},        // Latin-1 from other programs
      {"Sp\x86r", LegacyText::Cp850, "Spår"},         // code page 850 of our older export
      {"Sp\xE5r", LegacyText::Cp850, "SpÕr"},         // the same byte read as code page 850
      {"\xC3", LegacyText::Latin1, "Ã"},              // a sequence cut short is no UTF-8
      {"5 \xE2\x82\xAC", LegacyText::Latin1, "5 ?"},  // a character code page 850 lacks
      {"Oboe\0\xFF", LegacyText::Latin1, "Oboe"},     // the text ends at a zero byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrackNameFromMidiText(c.bytes, c.legacy).ToUtf8(), c.text) << c.bytes;
    EXPECT_EQ(TitleFromMidiText(c.bytes, c.legacy).ToUtf8(), c.text) << c.bytes;
  }
  EXPECT_TRUE(TrackNameFromMidiText(" \t ").empty());
}

TEST(ImportedLook, TracksWithoutANameAreNamedAfterTheirInstrumentOrTheirOwnNumber) {
  const std::string notes = Notes({60});
  Imported in(
      SmfFile(192, {"00 FF 51 03 07 A1 20",  // a conductor chunk: no track
                    notes, "00 C0 06 " + notes, MetaText(3, "Bass") + notes,
                    MetaText(4, "Violin") + notes, MetaText(3, " ") + notes, "00 C9 00 " + notes}));
  const char* const names[] = {"Spur 0", "Harpsichord", "Bass", "Violin", "Spur 4", "Spur 5"};
  for (int t = 0; t < 6; ++t) EXPECT_EQ(in.song.tracks[t].name.ToUtf8(), names[t]) << t;
}

class ImportedTitleFile : public test::ScratchDirTest {};

TEST_F(ImportedTitleFile, ImportNamesTheSongAfterTheFileWithoutItsDirectory) {
  std::filesystem::create_directory(dir / "Ordner.mit.Punkt");
  const std::string path = P("Ordner.mit.Punkt/Kleine Fuge.mid");
  std::ofstream(path, std::ios::binary) << SmfFile(192, {Notes({60})});
  Song song;
  NewSong(song, 1);
  test::RecordingUi ui;
  ASSERT_EQ(ImportMidiFile(song, path, ui).status, MidiImportStatus::Imported);
  EXPECT_EQ(song.settings.title.ToUtf8(), "Kleine Fuge");
}

}  // namespace
}  // namespace quavel
