// The MusicXML import on hand-written scores as other programs write them: parts, staves,
// voices, chords, ties, triplets, marks, lyrics, clefs, key, meters, tempo, dynamics, titles
// and groups, partwise, timewise and compressed.
#include <gtest/gtest.h>

#include <string>

#include "musicxml/MusicXmlImport.h"
#include "musicxml/MusicXmlMessages.h"
#include "tests/musicxml/MusicXmlTestSupport.h"
#include "tests/support/RecordingUi.h"

namespace quavel {
namespace {

using test::DumpTracks;
using test::XmlFixture;

struct Imported {
  Song song;
  test::RecordingUi ui;
  MusicXmlImportResult result;
};

void ImportFixture(const std::string& name, Imported& out) {
  NewSong(out.song, 1);
  out.result = ImportMusicXmlFile(out.song, XmlFixture(name), out.ui);
}

void ImportText(const std::string& xml, Imported& out) {
  NewSong(out.song, 1);
  out.result = DecodeMusicXml(out.song, xml, out.ui, "Lied.musicxml");
}

// A partwise score of one part with the given measures (the first one's attributes given).
std::string OnePart(const std::string& measures, const std::string& partList =
                                                     "<score-part id=\"P1\"><part-name>Eins"
                                                     "</part-name></score-part>") {
  return "<?xml version=\"1.0\"?><score-partwise version=\"4.0\"><part-list>" + partList +
         "</part-list><part id=\"P1\">" + measures + "</part></score-partwise>";
}

std::string Measure(const std::string& content, int number = 1) {
  std::string xml = "<measure number=\"";
  xml.append(std::to_string(number)).append("\">").append(content).append("</measure>");
  return xml;
}

const std::string kFirstAttributes =
    "<attributes><divisions>4</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
    "</attributes>";

std::string NoteXml(const std::string& step, int octave, int duration,
                    const std::string& extra = "") {
  std::string xml = "<note><pitch><step>";
  xml.append(step).append("</step><octave>").append(std::to_string(octave));
  xml.append("</octave></pitch><duration>").append(std::to_string(duration));
  xml.append("</duration>").append(extra).append("</note>");
  return xml;
}

// Two parts (the second a piano on two staves) with most of what a song holds: voices merged
// onto a staff, chords, a tie over the bar line and one within a bar, eighth triplets, a
// melisma, two verses, slurs, beams, staccato, fermata, trill, a crescendo wedge, rests where
// no voice sounds, a meter change, tempo, dynamics and a repeat sign.
TEST(MusicXmlImport, TwoPartsWithStavesVoicesTiesTripletsAndLyrics) {
  Imported in;
  ImportFixture("Abendlied.musicxml", in);
  ASSERT_TRUE(in.result.imported) << in.result.message;
  EXPECT_EQ(DumpTracks(in.song),
            "0 'Sopran' clef=0 i=52\n"
            "  3/4 v=102 t=90: 0+16@60 16+16@62L 32+16@64L | 0:Hal-/Ein | 16:lo/Lied\n"
            "  3/4 v=102 t=90: 0+16@64 16+8@65b3 21+8@67b3 26+8@693 32+16@58s | 16:la | 32:sang\n"
            "  2/4 v=184 t=90 f=2: 0+32@60f<\n"
            "1 'Klavier' clef=0 i=0\n"
            "  3/4 v=127 t=90: 0+16@48 0+16@52 0+16@55 16+32@55\n"
            "  3/4 v=127 t=90: 0+48@59R\n"
            "  2/4 v=127 t=90: 0+32@48 0+8@52b 8+8@53\n"
            "2 'Klavier' clef=2 i=0 nolabel\n"
            "  3/4 v=127 t=90: 0+48@36L\n"
            "  3/4 v=127 t=90: 0+16@36 16+16@38R 32+16@38t\n"
            "  2/4 v=127 t=90: 0+32@38R\n");
  EXPECT_EQ(in.result.noteCount, 19);

  const ScoreSettings& settings = in.song.settings;
  EXPECT_EQ(settings.title.ToUtf8(), "Abendlied");
  EXPECT_EQ(settings.subtitle.ToUtf8(), "Für Chor und Klavier");
  EXPECT_EQ(settings.composer.ToUtf8(), "J. A. P. Schulz");
  EXPECT_TRUE(settings.showTitle && settings.showSubtitle && settings.showComposer);
  EXPECT_TRUE(settings.showTempo && settings.showDynamics);
  EXPECT_EQ(in.song.info.key, 11);  // one flat: F-Dur
  // The group's bracket over all three staves, the piano's brace over its two.
  ASSERT_EQ(settings.bracketCount(), 2);
  EXPECT_EQ(settings.brackets[0].firstStaff, 0);
  EXPECT_EQ(settings.brackets[0].lastStaff, 2);
  EXPECT_EQ(settings.brackets[0].isBrace, 0);
  EXPECT_EQ(settings.brackets[1].firstStaff, 1);
  EXPECT_EQ(settings.brackets[1].lastStaff, 2);
  EXPECT_EQ(settings.brackets[1].isBrace, 1);
  EXPECT_TRUE(in.song.modified);

  // What the song cannot hold is named once, in one message.
  ASSERT_EQ(in.ui.messages.size(), 1u);
  EXPECT_EQ(in.ui.messages[0], std::string(MsgXmlDropped) +
                                   "\n1 Tonartwechsel (das Stück hat eine Tonart)"
                                   "\n1 Vorschlagsnote"
                                   "\n1 Silbe von Strophen nach der achten");
}

// The compressed file, found through its container or as the only score in the archive, and
// the same music written measure by measure instead of part by part, give the same song.
TEST(MusicXmlImport, CompressedAndTimewiseFilesGiveTheSameSong) {
  Imported plain;
  ImportFixture("Abendlied.musicxml", plain);
  for (const char* name : {"Abendlied.mxl", "WithoutContainer.mxl"}) {
    Imported packed;
    ImportFixture(name, packed);
    ASSERT_TRUE(packed.result.imported) << name << ": " << packed.result.message;
    EXPECT_EQ(DumpTracks(packed.song), DumpTracks(plain.song)) << name;
  }

  Imported timewise;
  ImportFixture("Kanon.timewise.xml", timewise);
  ASSERT_TRUE(timewise.result.imported) << timewise.result.message;
  EXPECT_EQ(DumpTracks(timewise.song),
            "0 'Eins' clef=0 i=0\n"
            "  2/4 v=127 t=120: 0+32@55\n"
            "  2/4 v=127 t=120: 0+16@57 16+16@54\n"
            "1 'Zwei' clef=6 i=0\n"
            "  2/4 v=127 t=120: 0+32@48R\n"
            "  2/4 v=127 t=120: 0+32@43\n");
  EXPECT_EQ(timewise.song.settings.title.ToUtf8(), "Kanon");
  EXPECT_FALSE(timewise.song.settings.showComposer);
  EXPECT_FALSE(timewise.song.settings.showTempo);
  EXPECT_TRUE(timewise.ui.messages.empty());
}

// Times in the file's divisions become 64ths; a tuplet other than a triplet sounds as written
// and is rounded to the nearest 64ths, said once; a tempo given inside a bar counts from the
// next; a tie within a bar joins the notes, also across a change of divisions.
TEST(MusicXmlImport, TimesTupletsAndTempoChanges) {
  const std::string quintuplet =
      "<time-modification><actual-notes>5</actual-notes><normal-notes>4</normal-notes>"
      "</time-modification>";
  std::string fives;
  for (const char* step : {"C", "D", "E", "F", "G"}) fives += NoteXml(step, 5, 3, quintuplet);
  const std::string xml = OnePart(
      Measure("<attributes><divisions>15</divisions><time><beats>2</beats><beat-type>4</beat-type>"
              "</time></attributes><sound tempo=\"60\"/>" +
              fives + NoteXml("A", 4, 15) +
              "<direction><direction-type><metronome><beat-unit>half</beat-unit>"
              "<beat-unit-dot/><per-minute>40</per-minute></metronome></direction-type>"
              "</direction>") +
      Measure("<attributes><divisions>1</divisions></attributes>" +
                  NoteXml("B", 4, 1, "<tie type=\"start\"/>") +
                  NoteXml("B", 4, 1, "<tie type=\"stop\"/>"),
              2));
  Imported in;
  ImportText(xml, in);
  ASSERT_TRUE(in.result.imported) << in.result.message;
  EXPECT_EQ(DumpTracks(in.song),
            "0 'Eins' clef=0 i=0\n"
            "  2/4 v=127 t=60: 0+3@60 3+3@62 6+4@64 10+3@65 13+3@67 16+16@57\n"
            "  2/4 v=127 t=120: 0+32@59\n");
  EXPECT_EQ(in.ui.messages, std::vector<std::string>{MsgXmlTuplets});
  EXPECT_EQ(in.song.settings.title.ToUtf8(), "Lied");  // from the file name
}

// Parts beyond the sixteenth track are named in one message, the first twenty of them; the
// others are imported.
TEST(MusicXmlImport, PartsBeyondSixteenTracksAreNamed) {
  const struct {
    int parts;
    std::string leftOut;
  } cases[] = {
      {18, "\nStimme 17\nStimme 18"},
      {40,
       "\nStimme 17\nStimme 18\nStimme 19\nStimme 20\nStimme 21\nStimme 22\nStimme 23"
       "\nStimme 24\nStimme 25\nStimme 26\nStimme 27\nStimme 28\nStimme 29\nStimme 30"
       "\nStimme 31\nStimme 32\nStimme 33\nStimme 34\nStimme 35\nStimme 36\nund 4 weitere"},
  };
  for (const auto& c : cases) {
    std::string list, parts;
    for (int p = 1; p <= c.parts; ++p) {
      const std::string number = std::to_string(p);
      list.append("<score-part id=\"P").append(number).append("\"><part-name>Stimme ");
      list.append(number).append("</part-name></score-part>");
      parts.append("<part id=\"P").append(number).append("\">");
      parts.append(Measure(kFirstAttributes + NoteXml("C", 4, 16))).append("</part>");
    }
    Imported in;
    ImportText("<score-partwise><part-list>" + list + "</part-list>" + parts + "</score-partwise>",
               in);
    ASSERT_TRUE(in.result.imported) << in.result.message;
    EXPECT_EQ(in.song.tracks[15].name.ToUtf8(), "Stimme 16");
    EXPECT_EQ(in.ui.messages, std::vector<std::string>{"Die MusicXML-Datei enthält mehr Stimmen, "
                                                       "als 16 Spuren fassen. Nicht importiert "
                                                       "wurden:" +
                                                       c.leftOut});
  }
}

// A file of more measures than a track may have keeps the first ones and says so.
TEST(MusicXmlImport, MeasuresBeyondTheLimitAreLeftOut) {
  std::string measures = Measure(kFirstAttributes + NoteXml("C", 4, 16));
  for (int m = 2; m <= 10002; ++m) measures += Measure("", m);
  Imported in;
  ImportText(OnePart(measures), in);
  ASSERT_TRUE(in.result.imported) << in.result.message;
  EXPECT_EQ(in.song.tracks[0].barCount(), 10000);
  EXPECT_EQ(
      in.ui.messages,
      std::vector<std::string>{
          "Die MusicXML-Datei ist länger als 10000 Takte. Die Takte danach werden ignoriert."});
}

}  // namespace
}  // namespace quavel
