// Playback through FluidSynth with the "file" audio driver, which writes what would sound to a
// WAV file, and the offline renderer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "midi/BarTimeTable.h"
#include "midi/MciSequencer.h"
#include "midi/MidiFileWriter.h"
#include "midi/MidiRenderer.h"
#include "tests/midi/MidiTestSupport.h"
#include "tests/midi/WavReader.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScratchDirTest.h"
#include "tests/support/SongBuilder.h"

namespace quavel {
namespace {

using test::AddBar;

constexpr double kSilence = 0.002;
constexpr double kSound = 0.02;

class Sequencer : public test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    sound_.soundFont = FallbackSoundFont;
    sound_.audioDriver = "file";
    sound_.audioFile = P("out.wav");
    // At 120 beats per minute: a short note at 0 s, a rest, a note at 1.5 s, a bar of rest.
    NewSong(song_, 1);
    song_.tracks[0].instrument = 115;  // wood block: a short sound with little release
    AddBar(song_, 0, {{0, 4, 60}, {48, 4, 67}}, {.tempo = 120, .volume = 100});
    AddBar(song_, 0, {}, {.tempo = 120, .volume = 100});
  }

  void WriteTmpMid() {
    std::string name = P("TMP.MID");
    test::RecordingUi ui;
    ASSERT_EQ(ExportMidiFile(song_, name, ui), MidiExportResult::Written);
  }

  // Waits (with a generous guard) until the alias no longer plays.
  static void WaitUntilStopped(MciSequencer& mci, const char* alias) {
    std::string mode;
    for (int i = 0; i < 3000; ++i) {
      mci.mciSendString(std::string("STATUS ") + alias + " MODE", &mode);
      if (mode != "playing") return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "still playing after 30 s";
  }

  // Returns once the audio thread has written a good many blocks more to the WAV file than it
  // had on the call (more than the writer's buffer holds, so whole blocks were rendered since).
  void WaitForMoreAudio() const {
    constexpr std::uintmax_t kMore = 64 * 1024;  // about 0.4 s of 16-bit stereo
    std::error_code error;
    const std::uintmax_t start = std::filesystem::file_size(sound_.audioFile, error);
    ASSERT_FALSE(error) << sound_.audioFile;
    for (int i = 0; i < 3000; ++i) {
      if (std::filesystem::file_size(sound_.audioFile, error) >= start + kMore) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "the audio thread wrote nothing for 30 s";
  }

  SoundSettings sound_;
  Song song_;
  test::RecordingUi ui_;
};

TEST_F(Sequencer, PlaysTheSongIntoTheWavFileWithItsTimingAndRests) {
  WriteTmpMid();
  {
    MciSequencer mci(sound_, ui_, dir.string());
    EXPECT_EQ(mci.mciSendString("OPEN TMP.MID ALIAS Tempa WAIT"), MciOk);
    EXPECT_EQ(mci.mciSendString("SET Tempa AUDIO ON"), MciOk);
    EXPECT_EQ(mci.mciSendString("SET Tempa AUDIO VOLUME 100"), MciOk);
    EXPECT_EQ(mci.mciSendString("PLAY Tempa"), MciOk);
    WaitUntilStopped(mci, "Tempa");
    EXPECT_EQ(mci.mciSendString("STOP Tempa WAIT"), MciOk);
    EXPECT_EQ(mci.mciSendString("SEEK Tempa TO START"), MciOk);
    EXPECT_EQ(mci.mciSendString("CLOSE Tempa WAIT"), MciOk);
  }
  EXPECT_TRUE(ui_.messages.empty());
  test::Wav wav;
  ASSERT_TRUE(test::ReadWav(sound_.audioFile, wav));
  const double first = test::FirstSound(wav, 0.0, kSound);
  ASSERT_GE(first, 0.0);
  EXPECT_LT(test::Loudness(wav, 0.0, first - 0.01), kSilence);  // nothing before the first note
  EXPECT_LT(test::Loudness(wav, first + 0.8, 0.65), kSilence);  // the rest is silent
  const double second = test::FirstSound(wav, first + 0.8, kSound);
  EXPECT_NEAR(second - first, 1.5, 0.03);
  EXPECT_LT(test::Loudness(wav, second + 0.8, 1.0), kSilence);  // the empty bar
}

TEST_F(Sequencer, CommandWordsInAnyCaseAndErrorsWithoutEffect) {
  WriteTmpMid();
  MciSequencer mci(sound_, ui_, dir.string());
  EXPECT_EQ(mci.mciSendString("OPEN Sequencer ALIAS Sequa WAIT"), MciOk);
  EXPECT_EQ(mci.mciSendString("CLOSE Sequa WAIT"), MciOk);
  EXPECT_EQ(mci.mciSendString("open tmp.mid alias tempa wait"), MciCannotOpenFile);
  EXPECT_EQ(mci.mciSendString("open TMP.MID alias tempa wait"), MciOk);
  EXPECT_EQ(mci.mciSendString("OPEN TMP.MID ALIAS Tempa WAIT"), MciAliasInUse);
  EXPECT_EQ(mci.mciSendString("Set TEMPA audio volume 40"), MciOk);
  EXPECT_EQ(mci.mciSendString("SET Tempa AUDIO VOLUME viel"), MciBadArgument);
  EXPECT_EQ(mci.mciSendString("PLAY Tempb"), MciUnknownAlias);
  EXPECT_EQ(mci.mciSendString("JUMP Tempa"), MciUnknownCommand);
  EXPECT_EQ(mci.mciSendString(""), MciUnknownCommand);
  EXPECT_EQ(mci.mciSendString("SEEK Tempa TO NOWHERE"), MciBadArgument);
  std::string mode;
  EXPECT_EQ(mci.mciSendString("status tempa mode", &mode), MciOk);
  EXPECT_EQ(mode, "stopped");
  EXPECT_EQ(mci.mciSendString("PLAY Tempa"), MciOk);
  mci.mciSendString("STATUS Tempa MODE", &mode);
  EXPECT_EQ(mode, "playing");
  EXPECT_EQ(mci.mciSendString("PAUSE Tempa"), MciOk);
  mci.mciSendString("STATUS Tempa MODE", &mode);
  EXPECT_EQ(mode, "paused");
  // To the end, then play: the player has nothing left and stops by itself.
  EXPECT_EQ(mci.mciSendString("SEEK Tempa TO END"), MciOk);
  EXPECT_EQ(mci.mciSendString("PLAY Tempa"), MciOk);
  WaitUntilStopped(mci, "Tempa");
  EXPECT_EQ(mci.mciSendString("CLOSE Tempa WAIT"), MciOk);
  EXPECT_EQ(mci.mciSendString("CLOSE Tempa WAIT"), MciUnknownAlias);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(Sequencer, PlayAfterPauseGoesOnWherePauseStopped) {
  WriteTmpMid();
  MciSequencer mci(sound_, ui_, dir.string());
  ASSERT_EQ(mci.mciSendString("OPEN TMP.MID ALIAS Tempa WAIT"), MciOk);
  auto position = [&] {
    std::string reply;
    EXPECT_EQ(mci.mciSendString("STATUS Tempa POSITION", &reply), MciOk);
    return std::stoi(reply);
  };
  mci.mciSendString("PLAY Tempa");
  for (int i = 0; i < 3000 && position() < 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  mci.mciSendString("PAUSE Tempa");
  std::string mode;
  mci.mciSendString("STATUS Tempa MODE", &mode);
  EXPECT_EQ(mode, "paused");
  // The audio thread may be in the middle of a block when the player stops: the position is
  // taken once it has rendered more, and must stay while it renders more again.
  WaitForMoreAudio();
  const int paused = position();
  ASSERT_GE(paused, 200);
  WaitForMoreAudio();
  EXPECT_EQ(position(), paused);
  mci.mciSendString("PLAY Tempa");
  EXPECT_GE(position(), paused);
  for (int i = 0; i < 3000 && position() == paused; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GT(position(), paused);
  mci.mciSendString("STOP Tempa WAIT");
  mci.mciSendString("CLOSE Tempa WAIT");
}

TEST_F(Sequencer, MissingSoundFontOrAudioDeviceIsToldOnce) {
  WriteTmpMid();
  // A FIFO would keep the loader waiting for a writer.
  ASSERT_EQ(::mkfifo(P("rohr.sf2").c_str(), 0600), 0);
  struct Case {
    std::string soundFont;
    const char* driver;
    std::string message;
  };
  const Case cases[] = {
      {"/nirgends/fehlt.sf2", "file",
       "Die SoundFont-Datei „/nirgends/fehlt.sf2“ konnte nicht geladen werden. Ohne sie kann "
       "Quavel nichts abspielen."},
      {P("rohr.sf2"), "file",
       "Die SoundFont-Datei „" + P("rohr.sf2") +
           "“ konnte nicht geladen werden. Ohne sie kann Quavel nichts abspielen."},
      {FallbackSoundFont, "kein-treiber",
       "Das Audiogerät (Treiber „kein-treiber“) konnte nicht geöffnet werden. Quavel kann "
       "nichts abspielen."},
  };
  for (const Case& c : cases) {
    SoundSettings sound = sound_;
    sound.soundFont = c.soundFont;
    sound.audioDriver = c.driver;
    test::RecordingUi ui;
    MciSequencer mci(sound, ui, dir.string());
    EXPECT_EQ(mci.mciSendString("OPEN Sequencer ALIAS Sequa WAIT"), MciNoSound);
    EXPECT_EQ(mci.mciSendString("CLOSE Sequa WAIT"), MciUnknownAlias);
    EXPECT_EQ(mci.mciSendString("OPEN TMP.MID ALIAS Tempa WAIT"), MciNoSound);
    EXPECT_EQ(mci.mciSendString("PLAY Tempa"), MciUnknownAlias);
    EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
  }
}

// On a machine without a sound card ALSA would print its own lines on the terminal; the user
// hears of it once, through the message, and the terminal stays clean.
TEST_F(Sequencer, AMissingSoundCardPrintsNothingOnTheTerminal) {
  WriteTmpMid();
  SoundSettings sound = sound_;
  sound.audioDriver = "alsa";
  test::RecordingUi ui;
  MciSequencer mci(sound, ui, dir.string());
  testing::internal::CaptureStderr();
  const int opened = mci.mciSendString("OPEN TMP.MID ALIAS Tempa WAIT");
  const std::string printed = testing::internal::GetCapturedStderr();
  if (opened == MciOk) mci.mciSendString("CLOSE Tempa WAIT");
  EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
}

TEST_F(Sequencer, OfflineRenderStartsEachNoteOnTime) {
  std::string error;
  const std::string wavPath = P("lied.wav");
  ASSERT_TRUE(RenderMidiToWav(EncodeMidiFile(song_), wavPath, sound_, &error)) << error;
  test::Wav wav;
  ASSERT_TRUE(test::ReadWav(wavPath, wav));
  EXPECT_NEAR(test::FirstSound(wav, 0.0, kSound), 0.0, 0.01);
  EXPECT_LT(test::Loudness(wav, 0.8, 0.65), kSilence);
  EXPECT_NEAR(test::FirstSound(wav, 0.8, kSound), 1.5, 0.01);
  // The WAV holds the two bars (4 s) and the last note's release, no more.
  EXPECT_GE(wav.mono.size(), 2u * wav.sampleRate);
  EXPECT_LE(wav.mono.size(), 5u * wav.sampleRate);
}

// The play dialog's bar table against what the synthesizer makes of the file: every played bar
// of the counted track starts with a note, and each note sounds where its bar's entry starts.
// Tempo changes, a repeat and a second track whose tempo holds at the start are in the song.
TEST_F(Sequencer, BarTableStartsWhereTheSynthesizerPlaysEachBar) {
  Song song;
  NewSong(song, 1);
  song.tracks[0].instrument = 115;
  AddBar(song, 0, {{0, 4, 60}}, {.tempo = 100, .volume = 100, .flags = BarRepeatStart});
  AddBar(song, 0, {{0, 4, 62}}, {.tempo = 150, .volume = 100, .flags = BarRepeatEnd});
  AddBar(song, 0, {{0, 4, 64}}, {.numerator = 3, .tempo = 120, .volume = 100});
  AddBar(song, 3, {}, {.tempo = 200});
  const BarTimeTable table = BuildBarTimeTable(song);
  ASSERT_EQ(table.size(), 5u);
  std::string error;
  const std::string wavPath = P("takte.wav");
  ASSERT_TRUE(RenderMidiToWav(EncodeMidiFile(song), wavPath, sound_, &error)) << error;
  test::Wav wav;
  ASSERT_TRUE(test::ReadWav(wavPath, wav));
  double from = 0.0;
  for (const BarTimeEntry& entry : table) {
    SCOPED_TRACE(entry.bar);
    const double onset = test::FirstSound(wav, from, kSound);
    EXPECT_NEAR(onset, entry.start / 1000.0, 0.02);
    from = onset + 0.3;
  }
}

// Standard error of `fluidsynth` rendering `midi` offline.
std::string FluidSynthComplaints(const std::string& midi, const std::string& wav) {
  const std::string command = std::string("fluidsynth -ni -q -F '") + wav + "' '" +
                              FallbackSoundFont + "' '" + midi + "' 2>&1 >/dev/null";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
  }
  return output;
}

TEST_F(Sequencer, FluidSynthPlayerTakesTheExportedFileWithoutComplaint) {
  song_.tracks[0].instrument = 170;
  AddBar(
      song_, 0,
      {{0, 16, 48, NoteTrill}, {16, 8, 115, NoteStaccato}, {24, 8, 116}, {32, 30, 60, NoteLegato}},
      {.tempo = 255, .volume = 255, .flags = BarRepeatStart | BarRepeatEnd});
  AddBar(song_, 3, {{0, 8, 40}}, {.numerator = 7, .denominator = 8, .tempo = 11, .volume = 128});
  std::string name = P("export.mid");
  ASSERT_EQ(ExportMidiFile(song_, name, ui_), MidiExportResult::Written);
  EXPECT_EQ(FluidSynthComplaints(name, P("a.wav")), "");
  // The check can fail: a cut file draws a complaint.
  std::string bytes = EncodeMidiFile(song_);
  std::ofstream(P("cut.mid"), std::ios::binary) << bytes.substr(0, bytes.size() - 6);
  EXPECT_NE(FluidSynthComplaints(P("cut.mid"), P("b.wav")), "");
}

TEST_F(Sequencer, OfflineRenderReportsItsProgressRisingTo100) {
  std::vector<int> shown;
  std::string error;
  ASSERT_TRUE(RenderMidiToWav(EncodeMidiFile(song_), P("lied.wav"), sound_, &error,
                              [&](int percent) { shown.push_back(percent); }))
      << error;
  ASSERT_GE(shown.size(), 3u);  // 0, something on the way, 100
  EXPECT_EQ(shown.front(), 0);
  EXPECT_EQ(shown.back(), 100);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end());
}

TEST_F(Sequencer, FailedRenderLeavesNoFile) {
  SoundSettings sound = sound_;
  sound.soundFont = "/nirgends/fehlt.sf2";
  std::string error;
  const std::string wavPath = P("lied.wav");
  EXPECT_FALSE(RenderMidiToWav(EncodeMidiFile(song_), wavPath, sound, &error));
  EXPECT_NE(error.find("/nirgends/fehlt.sf2"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(wavPath));
  EXPECT_FALSE(RenderMidiToWav(EncodeMidiFile(song_), P("fehlt/x.wav"), sound_, &error));
  EXPECT_EQ(error, MsgRenderFailed);
}

}  // namespace
}  // namespace quavel
