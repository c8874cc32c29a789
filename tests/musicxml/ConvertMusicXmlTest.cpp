// quavel-convert's MusicXML input, run as the real binary on the fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/AtomicFile.h"
#include "model/SongFile.h"
#include "musicxml/MusicXmlImport.h"
#include "musicxml/MusicXmlMessages.h"
#include "tests/musicxml/MusicXmlTestSupport.h"
#include "tests/support/ConvertRunner.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScratchDirTest.h"

namespace quavel {
namespace {

using test::XmlFixture;

class ConvertMusicXml : public test::ScratchDirTest {};

// Takes two ways to the same song: an import inside the test, and a run of the program whose saved
// file is read back. Equal track dumps show that neither the conversion nor the song file changes
// the music.
TEST_F(ConvertMusicXml, ScoresBecomeSongFilesMidiAndPdf) {
  Song imported;
  NewSong(imported, 1);
  test::RecordingUi ui;
  ASSERT_TRUE(ImportMusicXmlFile(imported, XmlFixture("Abendlied.musicxml"), ui).imported);

  // The same score as plain XML and as a compressed archive; both must give the same tracks.
  for (const char* input : {"Abendlied.musicxml", "Abendlied.mxl"}) {
    const std::string output = P(std::string(input) + ".mus");
    const test::ConvertRun run = test::RunConvert(XmlFixture(input) + " " + output);
    ASSERT_EQ(run.status, 0) << input << ": " << run.err;
    // What the window shows as information goes to standard error; the run succeeds.
    EXPECT_NE(run.err.find(MsgXmlDropped), std::string::npos) << run.err;
    Song loaded;
    NewSong(loaded, 1);
    ASSERT_TRUE(ReadSongFile(loaded, output).ok);
    EXPECT_EQ(test::DumpTracks(loaded), test::DumpTracks(imported)) << input;
    EXPECT_EQ(loaded.settings.composer.ToUtf8(), "J. A. P. Schulz");
    EXPECT_EQ(loaded.settings.bracketCount(), 2);
  }

  const test::ConvertRun midi =
      test::RunConvert(XmlFixture("Kanon.timewise.xml") + " " + P("kanon.mid"));
  ASSERT_EQ(midi.status, 0) << midi.err;
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(P("kanon.mid"), bytes));
  // "MThd" opens the header chunk of every standard MIDI file; a score ordered by measure instead
  // of by part gets this far too.
  EXPECT_EQ(bytes.substr(0, 4), "MThd");

  const test::ConvertRun pdf =
      test::RunConvert(XmlFixture("Abendlied.musicxml") + " " + P("abendlied.pdf"));
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  ASSERT_TRUE(ReadWholeFile(P("abendlied.pdf"), bytes));
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
}

// A failed run ends with status 1, prints exactly one line and writes no output file.
TEST_F(ConvertMusicXml, BadInputEndsWithOneLineAndNoOutput) {
  { std::ofstream(P("kaputt.musicxml")) << "<score-partwise><part-list>"; }
  // In order: elements that are never closed, an archive with a bad path, and a file that does not
  // exist.
  const struct {
    std::string input;
    std::string message;
  } cases[] = {
      {P("kaputt.musicxml"), MsgXmlNotXml},
      {XmlFixture("PathOutside.mxl"), MsgXmlZipBadPath},
      {P("fehlt.xml"), MsgXmlCannotOpen},
  };
  for (const auto& c : cases) {
    const test::ConvertRun run = test::RunConvert(c.input + " " + P("lied.mus"));
    EXPECT_EQ(run.status, 1) << c.input;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // All cases name the same output, so a file written by one would show up at once.
    EXPECT_FALSE(std::filesystem::exists(P("lied.mus"))) << c.input;
  }
}

}  // namespace
}  // namespace quavel
