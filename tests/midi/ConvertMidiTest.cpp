// quavel-convert's MIDI and WAV jobs, run as the real binary on real files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "base/AtomicFile.h"
#include "midi/MidiFileReader.h"
#include "midi/MidiFileWriter.h"
#include "midi/MidiRenderer.h"
#include "midi/SoundSettings.h"
#include "model/EditOps.h"
#include "model/SongFile.h"
#include "tests/midi/MidiTestSupport.h"
#include "tests/midi/WavReader.h"
#include "tests/support/ConvertRunner.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScratchDirTest.h"

namespace quavel {
namespace {

namespace fs = std::filesystem;
using test::DumpSong;
using test::Fixture;

using test::ConvertRun;

class ConvertMidi : public test::ScratchDirTest {
 protected:
  static ConvertRun Convert(const std::string& args) { return test::RunConvert(args); }

  // The song the import command makes of a fixture with the dialog's first choices, the
  // converter's defaults.
  static void Import(const std::string& fixture, Song& song) {
    NewSong(song, 1);
    test::RecordingUi ui;
    ImportMidiFile(song, Fixture(fixture), ui, MidiImportOptions{});
  }
};

TEST_F(ConvertMidi, MidiToSongFileAndBackGivesTheExportBytes) {
  ASSERT_EQ(Convert(Fixture("Temple.mid") + " " + P("temple.mus")).status, 0);
  Song imported;
  Import("Temple.mid", imported);
  Song loaded;
  NewSong(loaded, 1);
  ASSERT_TRUE(ReadSongFile(loaded, P("temple.mus")).ok);
  EXPECT_EQ(DumpSong(loaded, true), DumpSong(imported, true));

  ASSERT_EQ(Convert(P("temple.mus") + " " + P("temple.mid")).status, 0);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(P("temple.mid"), bytes));
  EXPECT_EQ(bytes, EncodeMidiFile(loaded));

  ASSERT_EQ(Convert(Fixture("Solitude.mid") + " " + P("solitude.MIDI")).status, 0);
  Song solitude;
  Import("Solitude.mid", solitude);
  ASSERT_TRUE(ReadWholeFile(P("solitude.MIDI"), bytes));
  EXPECT_EQ(bytes, EncodeMidiFile(solitude));
}

// A song entered in the window holds its notes in the order they were entered, the same song
// loaded from its file in the opposite order: the window's export and the converter still
// write the same bytes.
TEST_F(ConvertMidi, TheWindowsExportAndTheConverterWriteTheSameBytes) {
  Song song;
  NewSong(song, 1);
  test::RecordingUi ui;
  ASSERT_TRUE(InsertBars(song, ui, 2, 4, 4));
  song.editMode = BarMode;
  song.noteLength = 32;
  // A chord, then its top note again; in the second bar the same once more.
  const struct {
    int bar, position, pitch;
  } entered[] = {{0, 0, 48}, {0, 0, 52}, {0, 0, 55}, {0, 32, 55}, {1, 0, 55}, {1, 32, 43}};
  for (const auto& note : entered) {
    song.cursorBar = note.bar;
    song.cursorPos = note.position;
    song.cursorPitch = note.pitch;
    InsertNote(song, ui);
  }
  std::string windowFile = P("fenster.mid");
  ASSERT_EQ(ExportMidiFile(song, windowFile, ui), MidiExportResult::Written);
  ASSERT_TRUE(WriteSongFile(song, P("lied.mus")).ok);
  ASSERT_EQ(Convert(P("lied.mus") + " " + P("konverter.mid")).status, 0);
  std::string fromWindow, fromConverter;
  ASSERT_TRUE(ReadWholeFile(windowFile, fromWindow));
  ASSERT_TRUE(ReadWholeFile(P("konverter.mid"), fromConverter));
  EXPECT_EQ(test::Hex(fromConverter), test::Hex(fromWindow));
}

TEST_F(ConvertMidi, InformationGoesToStandardErrorAndTheConversionSucceeds) {
  const ConvertRun many = Convert(Fixture("ItIs.mid") + " " + P("a.mus") + " --plain");
  EXPECT_EQ(many.status, 0);
  EXPECT_EQ(many.err,
            "quavel-convert: Mehr als 16 Spuren. Die folgenden Spuren werden ignoriert.\n");
  const ConvertRun cut = Convert(Fixture("test-corrupt-file-missing-byte.mid") + " " + P("b.mus"));
  EXPECT_EQ(cut.status, 0);
  EXPECT_EQ(cut.err, std::string("quavel-convert: ") + MsgMidiDamaged + "\n");
  EXPECT_TRUE(fs::exists(P("a.mus")));
  EXPECT_TRUE(fs::exists(P("b.mus")));
}

TEST_F(ConvertMidi, FilesThatCannotBeImportedEndWithStatusOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"test-not-a-midi-file.mid", MsgNotMidi},
      {"MIDIBadHeaderSMTPE.mid", MsgMidiSmpte},
      {"MIDIBadTrackHdr.mid", MsgMidiDamaged},
      {"fehlt.mid", MsgMidiCannotOpen},
  };
  for (const auto& [file, message] : cases) {
    const ConvertRun run = Convert(Fixture(file) + " " + P("x.mid"));
    EXPECT_EQ(run.status, 1) << file;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(P("x.mid"))) << file;
  }
}

TEST_F(ConvertMidi, WavRenderedOfflineAndOnlyWhole) {
  // The first chord of the scale file (C4 on channel 0, C#4 on channel 1, one beat of 96 ticks)
  // moved to time 0: its onset is the SoundFont's attack, which the scale's onset also holds.
  const std::string chordAtZero = test::Bytes(
      "4D 54 68 64 00 00 00 06 00 01 00 02 00 60"
      "4D 54 72 6B 00 00 00 0C 00 90 3C 7F 60 80 3C 40 00 FF 2F 00"
      "4D 54 72 6B 00 00 00 0C 00 91 3D 7F 60 81 3D 40 00 FF 2F 00");
  ASSERT_TRUE(WriteFileAtomically(P("chord.mid"), chordAtZero, nullptr));
  // One SoundFont on every machine, whatever default-GM.sf2 points to.
  const std::string soundFont = std::string(" --soundfont ") + FallbackSoundFont;
  ASSERT_EQ(Convert(Fixture("test-2-tracks-type-1.mid") + " " + P("scale.wav") + soundFont).status,
            0);
  ASSERT_EQ(Convert(P("chord.mid") + " " + P("chord.wav") + soundFont).status, 0);
  test::Wav scale, chord;
  ASSERT_TRUE(test::ReadWav(P("scale.wav"), scale));
  ASSERT_TRUE(test::ReadWav(P("chord.wav"), chord));
  const double attack = test::FirstSound(chord, 0.0, 0.02);
  ASSERT_GE(attack, 0.0);
  // The first note starts on the second beat; the file names no tempo, so its bars play at
  // MIDI's 120 beats per minute.
  EXPECT_NEAR(test::FirstSound(scale, 0.0, 0.02) - attack, 60.0 / 120, 0.01)
      << "the chord at time 0 sounds from " << attack << " s";

  // A song file renders to the samples of its MIDI file rendered here, give or take rounding.
  test::Wav wav, reference;
  ASSERT_EQ(Convert(Fixture("Temple.mid") + " " + P("temple.mus")).status, 0);
  EXPECT_EQ(Convert(P("temple.mus") + " " + P("temple.wav") + soundFont).status, 0);
  ASSERT_TRUE(test::ReadWav(P("temple.wav"), wav));
  Song temple;
  NewSong(temple, 1);
  ASSERT_TRUE(ReadSongFile(temple, P("temple.mus")).ok);
  SoundSettings sound;
  sound.soundFont = FallbackSoundFont;
  std::string error;
  ASSERT_TRUE(RenderMidiToWav(EncodeMidiFile(temple), P("reference.wav"), sound, &error)) << error;
  ASSERT_TRUE(test::ReadWav(P("reference.wav"), reference));
  ASSERT_EQ(wav.sampleRate, reference.sampleRate);
  ASSERT_EQ(wav.mono.size(), reference.mono.size());
  double signal = 0.0, difference = 0.0;
  for (size_t i = 0; i < wav.mono.size(); ++i) {
    signal += reference.mono[i] * reference.mono[i];
    difference += (wav.mono[i] - reference.mono[i]) * (wav.mono[i] - reference.mono[i]);
  }
  EXPECT_GT(signal, 0.0);
  EXPECT_LE(difference, signal * 1e-4) << "the rendered samples differ from the song's";

  const ConvertRun missing =
      Convert(P("temple.mus") + " " + P("x.wav") + " --soundfont " + P("no.sf2"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("SoundFont"), std::string::npos);
  EXPECT_FALSE(fs::exists(P("x.wav")));

  const ConvertRun existing = Convert(P("temple.mus") + " " + P("scale.wav"));
  EXPECT_EQ(existing.status, 1);
  EXPECT_EQ(Convert(P("temple.mus") + " " + P("scale.wav") + " --force").status, 0);
}

}  // namespace
}  // namespace quavel
