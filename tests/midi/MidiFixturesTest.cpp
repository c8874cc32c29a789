// Files that nobody here wrote: edge cases from two public MIDI test collections and real songs.
#include <gtest/gtest.h>

#include "base/AtomicFile.h"
#include "midi/MidiFileReader.h"
#include "midi/MidiFileWriter.h"
#include "tests/midi/MidiTestSupport.h"
#include "tests/support/RecordingUi.h"

namespace quavel {
namespace {

using test::DumpSong;
using test::Fixture;

// The constructor does the whole import: NewSong sets the song up, ImportMidiFile fills it, and ui
// keeps what the reader reports, so a test can also check that an import was silent.
struct Imported {
  Song song;
  test::RecordingUi ui;
  MidiImportResult result;
  explicit Imported(const std::string& fixture) {
    NewSong(song, 1);
    result = ImportMidiFile(song, Fixture(fixture), ui);
  }
};

// Each meter is followed by a blank, the last one too, so an expected text must end in a blank:
// bars in 4/4 and 5/4 give "4/4 5/4 ".
std::string Meters(const Track& track) {
  std::string out;
  for (const auto& bar : track.bars) {
    out += std::to_string(bar->numerator) + "/" + std::to_string(bar->denominator) + " ";
  }
  return out;
}

TEST(MidiFixtures, TheSameScaleThroughEveryOddity) {
  // Two bars of 64 sixty-fourths with four quarter notes of 16 each. Pitches are written 12 below
  // the MIDI key, so @48 is key 60.
  const std::string scale =
      "  4/4 64: 0+16@48 16+16@50 32+16@52 48+16@53\n"
      "  4/4 64: 0+16@55 16+16@57 32+16@59 48+16@60\n";
  const std::pair<const char*, const char*> cases[] = {
      {"test-running-status-metaevent.mid", "Running status interrupted by metaevent"},
      {"test-running-status-sysex.mid", "Running status interrupted by SysEx"},
      {"test-vlq-4-byte.mid", "4-Byte VLQ"},
      {"test-non-midi-track.mid", "Non-MIDI Track Test"},
      {"test-illegal-message-all.mid", "Illegal MIDI messages"},
  };
  // Only the track name may differ between these files. The oddity must neither cost or move a
  // note nor cause a message.
  for (const auto& [file, name] : cases) {
    Imported in(file);
    EXPECT_EQ(DumpSong(in.song), "0 '" + std::string(name) + "' i=0\n" + scale) << file;
    EXPECT_TRUE(in.ui.messages.empty()) << file;
  }
  // The cut file must still give all eight notes, but with exactly one message. The name is
  // compared letter by letter as the import returns it, so "Mising" has to stay.
  Imported cut("test-corrupt-file-missing-byte.mid");
  EXPECT_EQ(DumpSong(cut.song), "0 'Corrupt File: Mising Byte' i=0\n" + scale);
  EXPECT_EQ(cut.ui.messages, std::vector<std::string>{MsgMidiDamaged});
}

TEST(MidiFixtures, FormatZeroAndOneOfTheSameMusic) {
  Imported zero("test-2-tracks-type-0.mid");
  Imported one("test-2-tracks-type-1.mid");
  // Begins below the headline of track 0, the one line in which the two songs differ. The second
  // track must come out under the default name "Spur 1" in both formats.
  const std::string notes =
      "  4/4 64: 16+16@48 32+16@50 48+16@52\n"
      "  4/4 64: 0+16@53 16+16@55 32+16@57 48+16@59\n"
      "  4/4 64: 0+16@60\n"
      "1 'Spur 1' i=0\n"
      "  4/4 64: 16+16@49 32+16@51 48+16@53\n"
      "  4/4 64: 0+16@54 16+16@56 32+16@58 48+16@60\n"
      "  4/4 64: 0+16@61\n";
  EXPECT_EQ(DumpSong(zero.song), "0 'Standard MIDI file type 0 (invalid)' i=0\n" + notes);
  EXPECT_EQ(DumpSong(one.song), "0 'Standard MIDI file type 1' i=0\n" + notes);
}

TEST(MidiFixtures, RealSongsWithMeterChanges) {
  struct Case {
    const char* file;
    int tracks;
    int notes;  // note-ons in the file
    // Null leaves the meters unchecked.
    const char* firstTrackMeters;
  };
  // Temple has 20 bars in its first track, with 5/4 in bars 8 and 12 and 6/4 in bar 16; a meter
  // change put one bar off fails the comparison.
  const Case cases[] = {
      {"Temple.mid", 3, 100,
       "4/4 4/4 4/4 4/4 4/4 4/4 4/4 5/4 4/4 4/4 4/4 5/4 4/4 4/4 4/4 6/4 4/4 4/4 4/4 4/4 "},
      {"MainTheme.mid", 3, 690, nullptr},
      {"Solitude.mid", 1, 2961, nullptr},
      {"test-karaoke-kar.mid", 1, 29, nullptr},
  };
  for (const Case& c : cases) {
    Imported in(c.file);
    EXPECT_EQ(in.result.noteCount, c.notes) << c.file;
    EXPECT_TRUE(in.ui.messages.empty()) << c.file;
    int tracks = 0;
    // The song also holds tracks the import left empty, so only those with bars are counted.
    for (const Track& t : in.song.tracks) tracks += t.bars.empty() ? 0 : 1;
    EXPECT_EQ(tracks, c.tracks) << c.file;
    if (c.firstTrackMeters) {
      EXPECT_EQ(Meters(in.song.tracks[0]), c.firstTrackMeters) << c.file;
    }
  }
  // Solitude changes between 2/4 and 4/4 in its only chunk.
  const std::string meters = Meters(Imported("Solitude.mid").song.tracks[0]);
  // Looking for both orders shows that the meter changes in each direction; a single change for
  // the rest of the song would satisfy only one of them.
  EXPECT_NE(meters.find("2/4 4/4"), std::string::npos);
  EXPECT_NE(meters.find("4/4 2/4"), std::string::npos);
}

TEST(MidiFixtures, MoreThanSixteenChunksKeepTheFirstSixteen) {
  for (const char* file : {"ItIs.mid", "Homage.mid"}) {
    Imported in(file);
    // The whole list is compared, so one message per ignored chunk would fail: the loss is
    // reported once per file.
    EXPECT_EQ(
        in.ui.messages,
        std::vector<std::string>{"Mehr als 16 Spuren. Die folgenden Spuren werden ignoriert."})
        << file;
    EXPECT_GT(in.result.noteCount, 0) << file;
  }
  EXPECT_EQ(Imported("ItIs.mid").song.tracks[0].name.storedBytes(), "HIP_Kick_8 (MIDI)");
}

TEST(MidiFixtures, BrokenFiles) {
  struct Case {
    const char* file;
    // Status and damage are separate results: a refused file is not marked damaged here, and a
    // damaged one still counts as imported, even when no note could be read from it, as with
    // MIDIBadTrackHdr.mid.
    MidiImportStatus status;
    int notes;
    bool damaged;
  };
  const Case cases[] = {
      {"MIDIBadHeaderSMTPE.mid", MidiImportStatus::Refused, 0, false},
      {"test-not-a-midi-file.mid", MidiImportStatus::Refused, 0, false},
      {"MIDIBadTrackLength.mid", MidiImportStatus::Imported, 4, true},
      {"MIDIBadTrackHdr.mid", MidiImportStatus::Imported, 0, true},
      {"MIDIBadHeaderTracksNum.mid", MidiImportStatus::Imported, 4, true},
  };
  for (const Case& c : cases) {
    Imported in(c.file);
    EXPECT_EQ(in.result.status, c.status) << c.file;
    EXPECT_EQ(in.result.noteCount, c.notes) << c.file;
    EXPECT_EQ(in.result.damaged, c.damaged) << c.file;
  }
}

TEST(MidiFixtures, ImportedSongsSurviveExportAndImport) {
  for (const char* file :
       {"Temple.mid", "MainTheme.mid", "Solitude.mid", "test-2-tracks-type-1.mid"}) {
    // The first import is the reference, not the file: what the import itself rounds or drops is
    // in both dumps. The dumps compare names, instruments, meters, bar lengths and notes; tempo,
    // lyrics and ties do not appear in them.
    Imported first(file);
    Song again;
    NewSong(again, 2);
    test::RecordingUi ui;
    DecodeMidiFile(again, EncodeMidiFile(first.song), ui);
    // A bar holds its notes as a set: the file gives them back in time and key order.
    EXPECT_EQ(DumpSong(again, true), DumpSong(first.song, true)) << file;
  }
}

}  // namespace
}  // namespace quavel
