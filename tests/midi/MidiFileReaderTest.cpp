#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "midi/InstrumentList.h"
#include "midi/MeterList.h"
#include "midi/MidiBytes.h"
#include "midi/MidiFileReader.h"
#include "midi/MidiFileWriter.h"
#include "tests/midi/MidiTestSupport.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScratchDirTest.h"
#include "tests/support/SongBuilder.h"

namespace quavel {
namespace {

using test::AddBar;
using test::Bytes;
using test::DumpSong;
using test::SmfFile;

struct Imported {
  Song song;
  test::RecordingUi ui;
  MidiImportResult result;
  explicit Imported(std::string_view bytes) {
    NewSong(song, 1);
    result = DecodeMidiFile(song, bytes, ui);
  }
  std::string dump() const { return DumpSong(song); }
};

TEST(ReadVarLen, KeepsAllTwentyEightBitsAndStopsAtTheEnd) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"00", 0}, {"81 00", 128}, {"C0 80 00", 0x100000}, {"FF FF FF 7F", 0x0FFFFFFF}};
  for (const auto& [hex, value] : cases) {
    size_t pos = 0;
    bool ok = true;
    EXPECT_EQ(ReadVarLen(Bytes(hex), pos, ok), value) << hex;
    EXPECT_TRUE(ok);
  }
  size_t pos = 0;
  bool ok = true;
  ReadVarLen(Bytes("81 80"), pos, ok);
  EXPECT_FALSE(ok);
}

TEST(MidiFileReader, ExportedSongComesBackWithItsPitchesAndBars) {
  Song original;
  NewSong(original, 1);
  original.tracks[2].name = Cp850String::FromUtf8("Melodie");
  original.tracks[2].instrument = 73;
  AddBar(original, 2, {{0, 16, 48}, {16, 8, 0}, {40, 24, 115}}, {.volume = 90});
  AddBar(original, 2, {{4, 4, 60, NoteRest}, {8, 40, 72}},
         {.numerator = 3, .denominator = 4, .volume = 90});
  original.tracks[7].name = Cp850String::FromUtf8("Bass");
  AddBar(original, 7, {{0, 64, 36}});
  Imported in(EncodeMidiFile(original));
  EXPECT_EQ(in.result.status, MidiImportStatus::Imported);
  EXPECT_TRUE(in.ui.messages.empty());
  EXPECT_EQ(in.dump(),
            "0 'Melodie' i=73\n"
            "  4/4 64: 0+16@48 16+8@0 40+24@115\n"
            "  3/4 48: 8+40@72\n"
            "1 'Bass' i=0\n"
            "  4/4 64: 0+64@36\n");
  // Tempo and volume of every bar come back as they were written.
  for (int t : {0, 1}) {
    for (const auto& bar : in.song.tracks[t].bars) {
      EXPECT_EQ(bar->tempo, 100);
      EXPECT_EQ(bar->volume, t == 0 ? 90 : 127);
      EXPECT_EQ(bar->flags, 0);
    }
  }
  EXPECT_EQ(in.song.modified, 1);
}

// What the conductor chunk and the track names carry comes back through our own import: the
// key, the meter of every bar and names with letters beyond ASCII.
TEST(MidiFileReader, KeyMeterAndNamesComeBackFromAnExport) {
  const BarShape meters[] = {{.numerator = 3, .denominator = 4},
                             {.numerator = 6, .denominator = 8},
                             {.numerator = 2, .denominator = 2}};
  const char* const names[] = {"Flöte", "Spur Ä", "Größe ½"};
  for (int key = 0; key < 12; ++key) {
    Song original;
    NewSong(original, 1);
    original.info.key = static_cast<int16_t>(key);
    original.tracks[0].name = Cp850String::FromUtf8(names[key % 3]);
    AddBar(original, 0, {{0, 8, 48}}, meters[key % 3]);
    AddBar(original, 0, {{0, 8, 50}}, {.numerator = 5, .denominator = 4});
    Imported in(EncodeMidiFile(original));
    EXPECT_EQ(in.song.info.key, key);
    EXPECT_EQ(in.song.tracks[0].name.ToUtf8(), names[key % 3]) << key;
    ASSERT_EQ(in.song.tracks[0].barCount(), 2) << key;
    EXPECT_EQ(in.song.tracks[0].bars[0]->numerator, meters[key % 3].numerator) << key;
    EXPECT_EQ(in.song.tracks[0].bars[0]->denominator, meters[key % 3].denominator) << key;
    EXPECT_EQ(in.song.tracks[0].bars[1]->numerator, 5) << key;
  }
}

TEST(MidiFileReader, TrackNamesInUtf8OrInTheCodePageOfEarlierExports) {
  // The conductor chunk of our own export: its banner says whose code page the names are in.
  std::string banner;
  WriteMetaText(banner, 0x02, MidiBanner);
  struct Case {
    const char* hex;
    bool ownExport;
    const char* name;
  };
  const Case cases[] = {
      {"46 6C C3 B6 74 65", true, "Flöte"},     // UTF-8, as Quavel writes now
      {"46 6C 94 74 65", true, "Flöte"},        // code page 850, as earlier versions wrote
      {"46 6C F6 74 65", false, "Flöte"},       // Latin-1, as other programs write
      {"46 6C C3 B6 74 65", false, "Flöte"},    // UTF-8 from other programs
      {"4F 62 6F 65", false, "Oboe"},           // ASCII
      {"E2 82 AC 20 C3 A4", false, "? ä"},      // a character code page 850 lacks
      {"48 6F 72 6E 00 78 79", false, "Horn"},  // the name ends at a zero byte
  };
  for (const Case& c : cases) {
    std::string data = Bytes(c.hex);
    std::string event = "00 FF 03 " + test::Hex(std::string(1, static_cast<char>(data.size())));
    event += " ";
    event += c.hex;
    event += " 00 90 3C 40 0C 80 3C 40";
    std::vector<std::string> chunks{event};
    if (c.ownExport) chunks.insert(chunks.begin(), test::Hex(banner));
    Imported in(SmfFile(192, chunks));
    EXPECT_EQ(in.song.tracks[0].name.ToUtf8(), c.name) << c.hex;
  }
  // 79 characters at most, however many bytes they take.
  std::string hex = "00 FF 03 81 2C";  // 172 bytes
  for (int i = 0; i < 86; ++i) hex += " C3 B6";
  hex += " 00 90 3C 40 0C 80 3C 40";
  Imported in(SmfFile(192, {hex}));
  std::string expected;
  for (int i = 0; i < 79; ++i) expected += "ö";
  EXPECT_EQ(in.song.tracks[0].name.ToUtf8(), expected);
}

TEST(MidiFileReader, FormatZeroPutsAllChannelsIntoTrackZero) {
  Imported in(SmfFile(192, {"00 90 3C 40 00 93 40 40 60 80 3C 00 00 83 40 00 00 FF 2F 00"}, 1, 0));
  EXPECT_EQ(in.dump(), "0 'Spur 0' i=0\n  4/4 64: 0+8@48 0+8@52\n");
}

TEST(MidiFileReader, NoteOnWithVelocityZeroEndsANoteAlsoUnderRunningStatus) {
  const std::string offs = "00 FF 03 01 41 00 90 3C 40 60 80 3C 40 00 90 3E 40 60 80 3E 40";
  const std::string zero = "00 FF 03 01 41 00 90 3C 40 60 3C 00 00 3E 40 60 3E 00";
  const std::string expected = "0 'A' i=0\n  4/4 64: 0+8@48 8+8@50\n";
  EXPECT_EQ(Imported(SmfFile(192, {offs})).dump(), expected);
  EXPECT_EQ(Imported(SmfFile(192, {zero})).dump(), expected);
}

TEST(MidiFileReader, MetersGiveTheBars) {
  // 3/4 from the start: tick 1152 is 64th 96, the start of the third bar.
  Imported threeFour(
      SmfFile(192, {"00 FF 58 04 03 02 18 08 00 FF 2F 00", "89 00 90 48 40 60 80 48 40"}));
  EXPECT_EQ(threeFour.dump(), "0 'Spur 0' i=0\n  3/4 48:\n  3/4 48:\n  3/4 48: 0+8@60\n");
  // 4/4, then 2/4 from 64th 64 on: 64th 100 lies in the third bar (from 96) at 4.
  Imported change(SmfFile(192, {"00 FF 58 04 04 02 18 08", "86 00 FF 58 04 02 02 18 08",
                                "00 FF 03 01 4E 89 30 90 3C 40 30 80 3C 40"}));
  EXPECT_EQ(change.dump(), "0 'N' i=0\n  4/4 64:\n  2/4 32:\n  2/4 32: 4+4@48\n");
}

TEST(MidiFileReader, MetersMetAfterTheNotesStillGiveTheBars) {
  // Every case gives one track with the bars of 3/4 from the start: 64th 96 (tick 1152) starts the
  // third bar.
  const std::string notes = "00 90 3C 40 0C 80 3C 40 88 74 90 48 40 60 80 48 40";
  const std::string threeFour = "00 FF 58 04 03 02 18 08";
  const std::string expected = "\n  3/4 48: 0+1@48\n  3/4 48:\n  3/4 48: 0+8@60\n";
  const std::vector<std::string> cases[] = {
      {threeFour, notes},  // the usual order: meters first
      {notes, threeFour},  // meters in a later chunk
      {"00 90 3C 40 " + threeFour + " 0C 80 3C 40 88 74 90 48 40 60 80 48 40"},  // after a note
      {notes, "00 FF 58 04 04 02 18 08 00 " + threeFour.substr(3)},  // 4/4, then 3/4 at one time
  };
  for (const auto& chunks : cases) {
    const std::string dump = DumpSong(Imported(SmfFile(192, chunks)).song);
    EXPECT_EQ(dump.substr(dump.find('\n')), expected) << chunks[0];
  }
  // A meter repeated in every chunk changes nothing; a change in a later chunk moves the bars
  // of the chunks before it.
  const std::string twoFourAt64 = "00 FF 58 04 04 02 18 08 86 00 FF 58 04 02 02 18 08";
  EXPECT_EQ(DumpSong(Imported(SmfFile(192, {notes, twoFourAt64, notes})).song),
            "0 'Spur 0' i=0\n  4/4 64: 0+1@48\n  2/4 32:\n  2/4 32: 0+8@60\n"
            "1 'Spur 1' i=0\n  4/4 64: 0+1@48\n  2/4 32:\n  2/4 32: 0+8@60\n");
}

TEST(MeterList, LatestChangeNotAfterTheTimeAndAtEqualTimesTheLastMet) {
  MeterList meters;
  EXPECT_EQ(meters.BarLengthAt(100), 64);
  meters.AddMeterChange(64, 2, 4);  // met first, later in time
  meters.AddMeterChange(0, 3, 4);
  meters.AddMeterChange(0, 6, 8);  // same time, met later: wins
  EXPECT_EQ(meters.BarLengthAt(0), 48);
  EXPECT_EQ(meters.MeterAt(63).numerator, 6);
  EXPECT_EQ(meters.MeterAt(63).denominator, 8);
  EXPECT_EQ(meters.BarLengthAt(64), 32);
  EXPECT_EQ(meters.BarLengthAt(1000), 32);
  EXPECT_EQ(meters.BarLengthAt(10), 48);  // going back in time
  meters.AddMeterChange(32, 0, 4);        // cannot be held: 4/4
  EXPECT_EQ(meters.BarLengthAt(40), 64);
  // Lookups between additions: a repeat of the meter in force, then a change before it.
  meters.AddMeterChange(48, 4, 4);
  EXPECT_EQ(meters.BarLengthAt(50), 64);
  meters.AddMeterChange(40, 3, 4);
  EXPECT_EQ(meters.BarLengthAt(45), 48);
  EXPECT_EQ(meters.BarLengthAt(50), 64);  // the repeat counts from 48 on
  EXPECT_EQ(meters.BarLengthAt(70), 32);
}

TEST(MidiFileReader, MetersABarCannotHoldBecomeFourFour) {
  const std::pair<const char*, const char*> cases[] = {{"00 04", "4/4 64"},     // numerator 0
                                                       {"03 07", "4/4 64"},     // exponent above 6
                                                       {"09 02", "4/4 64"},     // 9/4: 144 64ths
                                                       {"07 03", "7/8 56"},     // fits
                                                       {"3F 05", "63/32 126"},  // fits
                                                       {"01 06", "1/64 1"}};
  for (const auto& [meter, bar] : cases) {
    Imported in(
        SmfFile(96, {std::string("00 FF 58 04 ") + meter + " 18 08 00 90 3C 40 01 80 3C 40"}));
    EXPECT_EQ(in.dump(), std::string("0 'Spur 0' i=0\n  ") + bar + ": 0+1@48\n") << meter;
  }
}

TEST(MidiFileReader, TimesFollowTheFileDivision) {
  // A quarter note at the second beat: 64th 16, length 16, whatever the division.
  for (int division : {96, 120, 192, 384, 480, 960}) {
    std::string delta;
    WriteVarLen(delta, static_cast<uint32_t>(division));
    std::string hex;
    for (unsigned char c : delta) {
      char b[4];
      std::snprintf(b, sizeof b, "%02X ", c);
      hex += b;
    }
    Imported in(SmfFile(division, {hex + "90 3C 40 " + hex + "80 3C 40"}));
    EXPECT_EQ(in.dump(), "0 'Spur 0' i=0\n  4/4 64: 16+16@48\n") << division;
  }
  // 100 ticks per quarter: 25 ticks round to the nearest 64th (4).
  EXPECT_EQ(Imported(SmfFile(100, {"19 90 3C 40 19 80 3C 40"})).dump(),
            "0 'Spur 0' i=0\n  4/4 64: 4+4@48\n");
}

TEST(MidiFileReader, NoteLengthsStayInTheRangeABarHolds) {
  // Shorter than a 64th, longer than 255 64ths, and never ended.
  Imported in(SmfFile(192, {"00 90 3C 40 01 80 3C 40 00 90 3E 40 A0 00 80 3E 40 00 90 40 40"}));
  EXPECT_EQ(in.dump(),
            "0 'Spur 0' i=0\n  4/4 64: 0+1@48 0+255@50\n  4/4 64:\n  4/4 64:\n"
            "  4/4 64:\n  4/4 64:\n  4/4 64: 21+96@52\n");
}

TEST(MidiFileReader, KeysBelowTwelveBecomePitchZero) {
  EXPECT_EQ(Imported(SmfFile(192, {"00 90 05 40 0C 80 05 40 00 90 0C 40 0C 80 0C 40"})).dump(),
            "0 'Spur 0' i=0\n  4/4 64: 0+1@0 1+1@0\n");
}

TEST(MidiFileReader, InstrumentNamesMatchExactly) {
  ASSERT_STREQ(InstrumentNames[40], "Violin");
  Imported violin(SmfFile(192, {"00 FF 04 06 56 69 6F 6C 69 6E 00 90 3C 40 0C 80 3C 40"}));
  EXPECT_EQ(violin.song.tracks[0].instrument, 40);
  Imported lower(SmfFile(192, {"00 FF 04 06 76 69 6F 6C 69 6E 00 90 3C 40 0C 80 3C 40"}));
  EXPECT_EQ(lower.song.tracks[0].instrument, 0);
  Imported drum(SmfFile(192, {"00 FF 04 0F 43 6C 6F 73 65 64 20 68 69 67 68 20 68 61 74 "
                              "00 90 3C 40 0C 80 3C 40"}));
  EXPECT_EQ(drum.song.tracks[0].instrument, 170);
  // "Reserved" names no sound: the track keeps the first instrument.
  Imported reserved(SmfFile(192, {"00 FF 04 08 52 65 73 65 72 76 65 64 00 90 3C 40 0C 80 3C 40"}));
  EXPECT_EQ(reserved.song.tracks[0].instrument, 0);
}

TEST(MidiFileReader, LongTrackNamesAreCut) {
  // Appended piece by piece: `" " + std::string` in a loop trips GCC 12's false -Wrestrict at -O3.
  std::string hex = "00 FF 03 64 ";
  hex += test::Hex(std::string(100, 'x'));
  hex += " 00 90 3C 40 0C 80 3C 40";
  Imported in(SmfFile(192, {hex}));
  EXPECT_EQ(in.song.tracks[0].name.storedBytes(), std::string(79, 'x'));
}

TEST(MidiFileReader, MoreThanSixteenChunks) {
  const std::string note = "00 90 3C 40 0C 80 3C 40";
  const std::string conductor = "00 FF 58 04 04 02 18 08";  // a meter, no notes
  auto chunks = [&](bool leadingConductor, int noteChunks) {
    std::vector<std::string> list(noteChunks, note);
    if (leadingConductor) list.insert(list.begin(), conductor);
    return list;
  };
  const std::vector<std::string> tooMany{
      "Mehr als 16 Spuren. Die folgenden Spuren werden ignoriert."};
  struct Case {
    bool conductor;
    int noteChunks;
    bool message;
    int notes;
  } cases[] = {
      {false, 17, true, 16},
      // Our own export of a full song: the conductor chunk, then 16 tracks; none is lost.
      {true, 16, false, 16},
      {true, 17, true, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.conductor << " " << c.noteChunks);
    Imported in(SmfFile(192, chunks(c.conductor, c.noteChunks)));
    EXPECT_EQ(in.ui.messages, c.message ? tooMany : std::vector<std::string>{});
    EXPECT_EQ(in.result.noteCount, c.notes);
    EXPECT_EQ(in.result.status, MidiImportStatus::Imported);
    EXPECT_FALSE(in.song.tracks[15].bars.empty());
  }
}

TEST(MidiFileReader, RefusedFilesLeaveTheSongEmpty) {
  const std::pair<std::string, const char*> cases[] = {
      {"MTrk0000000000", MsgNotMidi},
      {"MThd", MsgNotMidi},
      {SmfFile(0xE728, {"00 90 3C 40 0C 80 3C 40"}), MsgMidiSmpte},
      {SmfFile(0, {"00 90 3C 40 0C 80 3C 40"}), MsgMidiNoDivision},
  };
  for (const auto& [bytes, message] : cases) {
    Imported in(bytes);
    EXPECT_EQ(in.result.status, MidiImportStatus::Refused);
    EXPECT_EQ(in.result.message, message);
    EXPECT_EQ(in.dump(), "");
    EXPECT_EQ(in.song.modified, 0);
  }
}

TEST(MidiFileReader, ForeignChunksArePassedOverAndDoNotCount) {
  std::string file = SmfFile(192, {}, 1);
  file += "Junk";
  WriteBigEndian32(file, 3);
  file += "MTr";
  file += SmfFile(192, {"00 90 3C 40 0C 80 3C 40"}).substr(14);
  Imported in(file);
  EXPECT_EQ(in.dump(), "0 'Spur 0' i=0\n  4/4 64: 0+1@48\n");
  EXPECT_FALSE(in.result.damaged);
}

TEST(MidiFileReader, DamagedFilesKeepWhatWasReadAndSaySo) {
  const std::string whole = SmfFile(192, {"00 90 3C 40 0C 80 3C 40 00 90 3E 40 0C 80 3E 40"});
  const std::pair<std::string, const char*> cases[] = {
      {whole.substr(0, whole.size() - 3), "0+1@48 1+96@50"},  // cut inside the last event
      {whole.substr(0, whole.size() - 9), "0+96@48"},         // cut inside the delta before
      {SmfFile(192, {"00 90 3C 40 0C 80 3C 40 00 FF 03 7F 41"}), "0+1@48"},  // meta past the end
      {SmfFile(192, {"00 90 3C 40 0C 80 3C 40 00 F0 05 01"}), "0+1@48"},     // SysEx past the end
      {SmfFile(192, {"00 90 3C 40 0C 80 3C 40"}, 2), "0+1@48"},  // a chunk fewer than announced
  };
  for (const auto& [bytes, notes] : cases) {
    Imported in(bytes);
    EXPECT_EQ(in.dump(), std::string("0 'Spur 0' i=0\n  4/4 64: ") + notes + "\n");
    EXPECT_TRUE(in.result.damaged);
    EXPECT_EQ(in.ui.messages, std::vector<std::string>{MsgMidiDamaged});
  }
}

TEST(MidiFileReader, StatusBytesOutsideChannelEventsAreSkipped) {
  // A stray data byte before any status, system bytes and a SysEx between notes: running status
  // stays with the note events.
  Imported in(
      SmfFile(192, {"00 3C 00 F1 7F 00 90 3C 40 00 F0 02 7E F7 0C 3C 00 00 FF 01 01 41 00 3E "
                    "40 0C 3E 00"}));
  EXPECT_EQ(in.dump(), "0 'Spur 0' i=0\n  4/4 64: 0+1@48 1+1@50\n");
}

TEST(MidiFileReader, NotesAfterTheLastImportedBarAreLeftOut) {
  // A note at 64th 2^22: far beyond MaxImportBars bars of 4/4.
  Imported in(SmfFile(16, {"00 90 3C 40 01 80 3C 40 FF FF FF 00 90 3E 40 01 80 3E 40"}));
  EXPECT_EQ(in.song.tracks[0].barCount(), 1);
  EXPECT_EQ(in.ui.messages, std::vector<std::string>{"Die MIDI-Datei ist länger als 10000 Takte. "
                                                     "Die Noten danach werden ignoriert."});
}

class MidiImportFile : public test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    NewSong(song_, 1);
  }
  std::string Write(const std::string& name) {
    const std::string path = P(name);
    std::ofstream(path, std::ios::binary) << SmfFile(192, {"00 90 3C 40 0C 80 3C 40"});
    return path;
  }

  Song song_;
  test::RecordingUi ui_;
};

TEST_F(MidiImportFile, ExtensionOfTheFileNameInAnyCase) {
  for (const char* name : {"a.mid", "b.MID", "c.Midi", "d.x.mid", "g.kar", "h.KAR"}) {
    NewSong(song_, 1);
    EXPECT_EQ(ImportMidiFile(song_, Write(name), ui_).status, MidiImportStatus::Imported) << name;
    EXPECT_EQ(song_.tracks[0].barCount(), 1) << name;
  }
  for (const char* name : {"e.mus", "mid", "f.mid.txt"}) {
    NewSong(song_, 1);
    EXPECT_EQ(ImportMidiFile(song_, Write(name), ui_).status, MidiImportStatus::Refused) << name;
    EXPECT_EQ(song_.tracks[0].barCount(), 0) << name;
  }
  const std::vector<std::pair<int, int>> threeBeeps(3, {440, 100});
  EXPECT_EQ(ui_.beeps, threeBeeps);
  EXPECT_EQ(ImportMidiFile(song_, P("fehlt.mid"), ui_).message, MsgMidiCannotOpen);
  std::filesystem::create_directory(dir / "ordner.mid");
  EXPECT_EQ(ImportMidiFile(song_, P("ordner.mid"), ui_).message, MsgMidiCannotOpen);
  EXPECT_EQ(ui_.beeps.size(), 5u);
}

}  // namespace
}  // namespace quavel
