// Damaged, truncated and hostile MusicXML files: each gives one clear German reason, leaves
// the song untouched and never loads, expands or unpacks more than the import allows.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/AtomicFile.h"
#include "musicxml/MusicXmlImport.h"
#include "musicxml/MusicXmlMessages.h"
#include "tests/musicxml/MusicXmlTestSupport.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScratchDirTest.h"

namespace quavel {
namespace {

using test::XmlFixture;

// Declares the single part P1. Score() uses the same id for its music; a differing id would bring
// up the message about parts missing from the list instead of the one under test.
const std::string kPartList =
    "<part-list><score-part id=\"P1\"><part-name>Eins</part-name></score-part></part-list>";

// A partwise score of one part and one measure holding `content`.
std::string Score(const std::string& content) {
  // The measure number 7 comes back in the expected messages: Bad() ends with "in Takt 7.", so the
  // two have to change together.
  return "<score-partwise>" + kPartList + "<part id=\"P1\"><measure number=\"7\">" + content +
         "</measure></part></score-partwise>";
}

// The duration is passed as text, so a case can put a word or an oversized number where a number
// belongs.
std::string Note(const std::string& duration, const std::string& pitch =
                                                  "<step>C</step>"
                                                  "<octave>4</octave>") {
  return "<note><pitch>" + pitch + "</pitch><duration>" + duration + "</duration></note>";
}

std::string Bad(const char* what) {
  return "Die MusicXML-Datei enthält eine unbrauchbare Angabe: " + std::string(what) +
         " in Takt 7.";
}

struct Case {
  const char* name;
  std::string bytes;
  std::string message;
};

TEST(MusicXmlBadInput, EachGivesItsMessageAndLeavesTheSongEmpty) {
  const std::string divisions = "<attributes><divisions>4</divisions></attributes>";
  // Nested a million deep: the reader must not walk it by recursion.
  std::string deep = "<score-partwise>" + kPartList + "<part id=\"P1\"><measure>";
  // None of these elements is closed, so the input ends inside them and counts as not being XML.
  for (int i = 0; i < 1000000; ++i) deep += "<a>";
  std::string manyParts = "<score-partwise><part-list>";
  // Runs from P0 to P1000, which is 1001 parts: one more than the import takes.
  for (int i = 0; i <= 1000; ++i) manyParts += "<score-part id=\"P" + std::to_string(i) + "\"/>";
  manyParts += "</part-list></score-partwise>";
  // The truncated case keeps 150 bytes, which ends inside the opening divisions tag. Most content
  // cases set 4 divisions to a quarter first, so that the value under test is the only thing wrong
  // with the measure.
  const Case cases[] = {
      {"not XML", "Dies ist kein XML.", MsgXmlNotXml},
      {"empty", "", MsgXmlNotXml},
      {"truncated", Score(divisions + Note("4")).substr(0, 150), MsgXmlNotXml},
      {"deeply nested and truncated", deep, MsgXmlNotXml},
      {"wrong root", "<html><body>Lied</body></html>", MsgXmlWrongRoot},
      {"opus", "<opus><title>Sammlung</title></opus>", MsgXmlWrongRoot},
      {"no part list", "<score-partwise><part id=\"P1\"/></score-partwise>", MsgXmlNoPartList},
      {"empty part list", "<score-partwise><part-list/></score-partwise>", MsgXmlNoParts},
      {"part without music",
       "<score-partwise><part-list><score-part id=\"P1\"/><score-part id=\"P2\"/></part-list>"
       "<part id=\"P1\"><measure/></part></score-partwise>",
       "Die Stimmenliste der MusicXML-Datei nennt eine Stimme, die die Datei nicht enthält (P2)."},
      {"part not in the list",
       "<score-partwise>" + kPartList +
           "<part id=\"P1\"><measure/></part><part id=\"P9\"/>"
           "</score-partwise>",
       "Die MusicXML-Datei enthält eine Stimme, die ihre Stimmenliste nicht nennt (P9)."},
      {"zero divisions", Score("<attributes><divisions>0</divisions></attributes>"),
       Bad("Teilung (divisions)")},
      {"negative divisions", Score("<attributes><divisions>-4</divisions></attributes>"),
       Bad("Teilung (divisions)")},
      {"absurd divisions", Score("<attributes><divisions>1e300</divisions></attributes>"),
       Bad("Teilung (divisions)")},
      {"zero duration", Score(divisions + Note("0")), Bad("Notendauer")},
      {"negative duration", Score(divisions + Note("-4")), Bad("Notendauer")},
      {"missing duration", Score(divisions + "<note><rest/></note>"), Bad("Notendauer")},
      {"duration no number", Score(divisions + Note("vier")), Bad("Notendauer")},
      {"absurd duration", Score(divisions + Note("99999999999")), Bad("Notendauer")},
      {"absurd octave", Score(divisions + Note("4", "<step>C</step><octave>99</octave>")),
       Bad("Oktave")},
      {"unknown step", Score(divisions + Note("4", "<step>X</step><octave>4</octave>")),
       Bad("Tonstufe")},
      {"absurd meter",
       Score("<attributes><time><beats>4</beats><beat-type>99999</beat-type></time></attributes>"),
       Bad("Taktart")},
      {"meter without beats",
       Score("<attributes><time><beats>0</beats><beat-type>4</beat-type></time></attributes>"),
       Bad("Taktart")},
      {"absurd key", Score("<attributes><key><fifths>40</fifths></key></attributes>"),
       Bad("Tonart")},
      {"absurd tempo", Score("<sound tempo=\"-5\"/>"), Bad("Tempo")},
      {"endless forward",
       Score(divisions + std::string(60, ' ') +
             [] {
               std::string f;
               // Each step is 1000 divisions, or 250 quarter notes at 4 divisions. A hundred of
               // them make one measure of 25000 quarters, and the message has to name the
               // measure's length, not a note's duration.
               for (int i = 0; i < 100; ++i) f += "<forward><duration>1000</duration></forward>";
               return f;
             }()),
       Bad("Taktlänge")},
      {"more than a thousand parts", manyParts, MsgXmlTooManyParts},
      {"zip that is none", std::string("PK\x03\x04", 4) + "kaputt", MsgXmlBadZip},
  };
  for (const Case& c : cases) {
    Song song;
    NewSong(song, 1);
    test::RecordingUi ui;
    // The name passed ends in .musicxml for every case, yet the one starting with the zip
    // signature expects the archive message: the content decides how the bytes are read.
    const MusicXmlImportResult result = DecodeMusicXml(song, c.bytes, ui, "x.musicxml");
    EXPECT_FALSE(result.imported) << c.name;
    EXPECT_EQ(result.message, c.message) << c.name;
    // The reason comes back in the result only; showing it is left to the caller, so the ui must
    // have received nothing.
    EXPECT_TRUE(ui.messages.empty()) << c.name;
    EXPECT_TRUE(song.tracks[0].bars.empty()) << c.name;
    EXPECT_FALSE(song.modified) << c.name;
  }
}

TEST(MusicXmlBadInput, HostileArchivesAreRefused) {
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"PathOutside.mxl", MsgXmlZipBadPath},
      {"EntryOutside.mxl", MsgXmlZipBadPath},
      // 65 MB of blanks in 66 kB: the import stops reading at its limit.
      {"Huge.mxl", "Die MusicXML-Datei ist größer als 64 MB und wird nicht importiert."},
  };
  for (const auto& c : cases) {
    Song song;
    NewSong(song, 1);
    test::RecordingUi ui;
    // Goes through the file function, so opening and unpacking the archive are part of the check.
    const MusicXmlImportResult result = ImportMusicXmlFile(song, XmlFixture(c.file), ui);
    EXPECT_FALSE(result.imported) << c.file;
    EXPECT_EQ(result.message, c.message) << c.file;
  }
}

class MusicXmlEntities : public test::ScratchDirTest {};

// Entities are never expanded and external ones never loaded: their references stay as text.
TEST_F(MusicXmlEntities, AreNeitherExpandedNorLoaded) {
  {
    // The inner block closes the stream, so the text is on disk before the import could try to
    // read it.
    std::ofstream secret(P("geheim.txt"));
    secret << "GEHEIM";
  }
  // Each entity from b to k stands for ten of the one before it. Expanding k would give ten to the
  // power of ten copies of a, far more than memory holds.
  std::string laughs = "<!ENTITY a \"hahahahahahahahahaha\">";
  for (char c = 'b'; c <= 'k'; ++c) {
    laughs += std::string("<!ENTITY ") + c + " \"";
    for (int i = 0; i < 10; ++i) laughs += std::string("&") + static_cast<char>(c - 1) + ";";
    laughs += "\">";
  }
  // The title refers to the nested entity and the subtitle to the external file, so each kind
  // shows in a field of its own.
  const std::string xml =
      "<?xml version=\"1.0\"?><!DOCTYPE score-partwise [" + laughs +
      "<!ENTITY datei SYSTEM \"file://" + P("geheim.txt") +
      "\">]><score-partwise>"
      "<work><work-title>&k;</work-title></work><movement-title>&datei;</movement-title>" +
      kPartList + "<part id=\"P1\"><measure number=\"1\"/></part></score-partwise>";
  Song song;
  NewSong(song, 1);
  test::RecordingUi ui;
  const MusicXmlImportResult result = DecodeMusicXml(song, xml, ui, "lachen.musicxml");
  // Declaring entities is no reason to refuse a file: the import has to succeed with the
  // references left as they are.
  ASSERT_TRUE(result.imported) << result.message;
  EXPECT_EQ(song.settings.title.ToUtf8(), "&k;");
  EXPECT_EQ(song.settings.subtitle.ToUtf8(), "&datei;");
}

TEST(MusicXmlBadInput, NamesAndFilesTheImportCannotUse) {
  Song song;
  NewSong(song, 1);
  test::RecordingUi ui;
  // The wrong ending is reported as such, while a fitting name without a file behind it gives the
  // message about opening.
  EXPECT_EQ(ImportMusicXmlFile(song, XmlFixture("Abendlied.mid"), ui).message, MsgXmlWrongName);
  EXPECT_EQ(ImportMusicXmlFile(song, XmlFixture("fehlt.musicxml"), ui).message, MsgXmlCannotOpen);
  // Upper and lower case do not matter, and only the last ending counts: "lied.musicxml.mus" is a
  // song file. A bare "mxl" has no dot and so no ending.
  EXPECT_TRUE(HasMusicXmlExtension("a/LIED.MXL"));
  EXPECT_TRUE(HasMusicXmlExtension("lied.MusicXML"));
  EXPECT_TRUE(HasMusicXmlExtension("lied.xml"));
  EXPECT_FALSE(HasMusicXmlExtension("lied.musicxml.mus"));
  EXPECT_FALSE(HasMusicXmlExtension("mxl"));
}

}  // namespace
}  // namespace quavel
