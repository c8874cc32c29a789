// Runs the real quavel-convert binary on real files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "base/AtomicFile.h"
#include "midi/SoundSettings.h"
#include "model/SongFile.h"
#include "tests/support/ConvertRunner.h"
#include "tests/support/ScratchDirTest.h"
#include "tests/support/SongBuilder.h"

namespace quavel {
namespace {

namespace fs = std::filesystem;

using test::RunConvert;

class ConvertTest : public test::ScratchDirTest {
 protected:
  // Writes a song whose values differ from the defaults in several places: layout numbers,
  // brackets, three notes in track 3 and a lyric in the second verse. A conversion that drops one
  // of them can then be noticed. The check is EXPECT_TRUE because gtest's ASSERT macros need a
  // function returning void.
  std::string WriteSong(const std::string& name) {
    auto song = test::NewTestSong();
    song->layout = std::make_unique<ScoreLayoutData>();
    song->layout->values.layoutBuilt = 1;
    song->layout->values.staffCount = 2;
    song->settings.brackets = {{0, 1, 1}, {1, 2, 0}};
    Bar& bar = test::AddBar(*song, 3, {{16, 16, 64}, {8, 8, 62, NoteBeam}, {0, 8, 60}});
    LyricEntry e = NewLyricEntry();
    e.verses[1] = Cp850String::FromUtf8("zwei");
    LinkAtHead(bar.lyrics, e);
    EXPECT_TRUE(WriteSongFile(*song, P(name)).ok);
    return P(name);
  }
};

std::string Bytes(const std::string& path) {
  std::string bytes;
  ReadWholeFile(path, bytes);
  return bytes;
}

// The mixed-case endings .MUS and .Mus must be recognised as song files, both as input and as
// output.
TEST_F(ConvertTest, SongToSongKeepsEveryValueInAnyLetterCase) {
  const std::string a = WriteSong("a.mus");
  ASSERT_EQ(RunConvert(a + " " + P("b.MUS")).status, 0);
  ASSERT_EQ(RunConvert(P("b.MUS") + " " + P("c.Mus")).status, 0);
  Song original;
  NewSong(original, 1);
  ASSERT_TRUE(ReadSongFile(original, a).ok);
  // Loading resets the layout state; two conversions give the list orders back.
  Song once;
  NewSong(once, 1);
  ASSERT_TRUE(ReadSongFile(once, P("b.MUS")).ok);
  EXPECT_EQ(once.tracks[3].bars[0]->notes.back().pitch, 64);
  // Each load turns the note order round: the last note is 64 in `once` and 60 in `twice`.
  // `original` has been through one load and `twice` through three, so their orders agree and
  // their encodings can be compared byte for byte.
  Song twice;
  NewSong(twice, 1);
  ASSERT_TRUE(ReadSongFile(twice, P("c.Mus")).ok);
  EXPECT_EQ(twice.tracks[3].bars[0]->notes.back().pitch, 60);
  EXPECT_EQ(EncodeSongFile(twice), EncodeSongFile(original));
  // WriteSong stored 2 and 1 in these fields, so zeros here show that the converter wrote reset
  // values.
  EXPECT_EQ(Bytes(P("c.Mus")).substr(518 + 282, 5),
            std::string(5, '\0'));  // staffCount, layoutBuilt
}

// Each row must fail with status 1 and a single line on stderr, and must neither create a file nor
// change one.
TEST_F(ConvertTest, RefusesWithOneLineAndExitStatus1) {
  const std::string song = WriteSong("lied.mus");
  std::FILE* f = std::fopen(P("kaputt.mus").c_str(), "wb");
  std::fputs("RIFF nicht QMUS", f);
  std::fclose(f);
  ASSERT_EQ(RunConvert(song + " " + P("vorhanden.mus")).status, 0);
  // Kept to show later that the failed runs left this file alone, including the one with --force,
  // whose broken input must be noticed before the output is replaced.
  const std::string existing = Bytes(P("vorhanden.mus"));
  struct Case {
    std::string args, says;
  };
  const std::vector<Case> cases = {
      {song + " " + P("vorhanden.mus"), "existiert bereits"},
      {P("kaputt.mus") + " " + P("neu.mus"), "Falsches Datei-Format!"},
      {P("kaputt.mus") + " " + P("vorhanden.mus") + " --force", "Falsches Datei-Format!"},
      {P("fehlt.mus") + " " + P("neu.mus"), "Konnte Datei nicht öffnen!"},
      {song + " " + P("neu.txt"), "Unbekannte Ausgabe-Endung"},
      {P("lied.txt") + " " + P("neu.mus"), "Unbekannte Eingabe-Endung"},
      {song + " " + P("fehlt/neu.mus"), "Konnte Datei nicht speichern!"},
      {song, "genau eine Eingabe"},
      {song + " " + P("neu.mus") + " --bunt", "Unbekannte Option"},
      {song + " " + P("neu.mus") + " --quantize 1/4", "Ungültige Rundung: 1/4"},
  };
  for (const Case& c : cases) {
    const test::ConvertRun r = RunConvert(c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << " -> " << r.err;
    // Exactly one newline: the message is neither missing its line end nor followed by a second
    // line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_FALSE(fs::exists(P("neu.mus")));
  EXPECT_EQ(Bytes(P("vorhanden.mus")), existing);
  // The song, the broken file and the existing output. The count also catches leftovers under
  // other names, such as neu.txt or a temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

// The output named as the input (also through a link or a hard link) would destroy the input.
TEST_F(ConvertTest, OutputThatIsTheInputIsRefused) {
  const std::string song = WriteSong("lied.mus");
  // Makes a valid MIDI file first, because the runs below use it as their input.
  ASSERT_EQ(RunConvert(song + " " + P("lied.mid")).status, 0);
  const std::string midi = Bytes(P("lied.mid"));
  fs::create_symlink(P("lied.mid"), P("verweis.mid"));
  // A symbolic link can be resolved to the input's path, but a hard link is an equal second name
  // for the same file. Comparing paths is therefore not enough to recognise it.
  fs::create_hard_link(P("lied.mid"), P("zweiter-name.mid"));
  for (const char* output : {"lied.mid", "verweis.mid", "zweiter-name.mid"}) {
    // With --force an existing output is no reason to refuse, so the status can come only from the
    // check for the same file.
    const test::ConvertRun r = RunConvert(P("lied.mid") + " " + P(output) + " --force");
    EXPECT_EQ(r.status, 1) << output;
    // The message names the output as it was typed, not the file a link leads to.
    EXPECT_EQ(r.err,
              "quavel-convert: Eingabe und Ausgabe sind dieselbe Datei: " + P(output) + "\n");
  }
  EXPECT_EQ(Bytes(P("lied.mid")), midi);
}

// Writing through a link replaces the link's target and keeps the link; a link to a device is
// refused.
TEST_F(ConvertTest, OutputThroughALinkReplacesItsTarget) {
  const std::string song = WriteSong("lied.mus");
  fs::create_directory(P("echt"));
  {
    std::FILE* f = std::fopen(P("echt/ziel.mid").c_str(), "wb");
    std::fputs("alt", f);
    std::fclose(f);
  }
  // Sets a known mode that the check below expects again, so replacing the contents must not widen
  // or narrow the target's permissions.
  fs::permissions(P("echt/ziel.mid"), fs::perms::owner_read | fs::perms::owner_write);
  // A relative link target is resolved from the folder that holds the link, not from the working
  // directory of the test or the converter.
  fs::create_symlink("echt/ziel.mid", P("verweis.mid"));
  fs::create_symlink("/dev/full", P("voll.mid"));
  ASSERT_EQ(RunConvert(song + " " + P("verweis.mid") + " --force").status, 0);
  EXPECT_TRUE(fs::is_symlink(P("verweis.mid")));
  // The old contents were "alt", so a MIDI header proves that the new data reached the file behind
  // the link.
  EXPECT_EQ(Bytes(P("echt/ziel.mid")).substr(0, 4), "MThd");
  EXPECT_EQ(fs::status(P("echt/ziel.mid")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  const test::ConvertRun full = RunConvert(song + " " + P("voll.mid") + " --force");
  EXPECT_EQ(full.status, 1);
  EXPECT_TRUE(fs::is_symlink(P("voll.mid")));
  EXPECT_EQ(FileCount(), 4u);  // the song, the folder and two links: nothing left behind
}

// Strg+C, a closed terminal or a polite kill during a long conversion leaves no temporary
// output behind.
TEST_F(ConvertTest, ASignalLeavesNoTemporaryOutput) {
  // 2000 bars make the audio output slow enough to be interrupted while it is written. The pitches
  // run from 48 to 71 and start again at 48 in bar 24.
  auto song = test::NewTestSong();
  for (int b = 0; b < 2000; ++b) test::AddBar(*song, 0, {{0, 64, 48 + b % 24}});
  ASSERT_TRUE(WriteSongFile(*song, P("lang.mus")).ok);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    // Forks and executes the converter directly, without a shell in between, so that pid is the
    // converter itself: the signal reaches it and waitpid reports how it ended.
    const pid_t pid = fork();
    if (pid == 0) {
      execl(QUAVEL_CONVERT, QUAVEL_CONVERT, P("lang.mus").c_str(), P("lang.wav").c_str(),
            "--soundfont", FallbackSoundFont, static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit leaves without running the exit handlers or flushing
      // the stdio buffers copied from the test process.
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    // Waits until the output is being written.
    bool writing = false;
    // Polls up to 6000 times with pauses of 5 ms, which is about 30 seconds, so a converter that
    // never starts writing cannot hang the test.
    for (int i = 0; i < 6000 && !writing; ++i) {
      for (const auto& entry : fs::directory_iterator(dir)) {
        // The temporary output is recognised by the start of its name. It has to be there before
        // the signal is sent, otherwise there would be nothing to clean up.
        if (entry.path().filename().string().rfind(".quavel-", 0) == 0) writing = true;
      }
      if (!writing) ::usleep(5000);
    }
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Checked only after the child has been killed and waited for, so a timeout does not leave a
    // running process behind.
    EXPECT_TRUE(writing);
    // The converter must die of the signal itself. An ordinary exit, even with an error status,
    // would hide from the caller that it was interrupted.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(FileCount(), 1u);  // the song alone
  }
}

TEST_F(ConvertTest, ForceReplacesAndHelpExplains) {
  const std::string song = WriteSong("lied.mus");
  ASSERT_EQ(RunConvert(song + " " + P("frisch.mus")).status, 0);
  // A conversion to a fresh name gives the bytes that the forced run must produce as well.
  const std::string converted = Bytes(P("frisch.mus"));
  ASSERT_TRUE(WriteFileAtomically(P("ziel.mus"), "alte Bytes", nullptr));
  const test::ConvertRun forced = RunConvert(song + " " + P("ziel.mus") + " --force");
  EXPECT_EQ(forced.status, 0);
  EXPECT_EQ(forced.err, "");
  // Equality with the fresh output shows that the old bytes were replaced completely, with nothing
  // appended or left over.
  EXPECT_EQ(Bytes(P("ziel.mus")), converted);

  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    // Help works without any file names, goes to stdout and counts as success, unlike the
    // refusals, which use stderr and status 1.
    const test::ConvertRun help = RunConvert(option);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Aufruf: quavel-convert EINGABE AUSGABE", 0), 0u) << help.out;
    for (const char* explained :
         {"--force", "--soundfont", "--from", "--to", "--page", "--zoom", "--quantize",
          "--no-triplets", "--no-channels", "--no-split", "--no-drums", "--no-key", "--plain"}) {
      // Looks for each option by name only, so the wording and order of the help text can change
      // without breaking the test.
      EXPECT_NE(help.out.find(explained), std::string::npos) << explained;
    }
  }
}

}  // namespace
}  // namespace quavel
