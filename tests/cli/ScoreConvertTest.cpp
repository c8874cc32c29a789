// Runs the real quavel-convert binary to write score pages and looks at what it wrote.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>

#include "base/AtomicFile.h"
#include "layout/ScoreLayout.h"
#include "midi/SoundSettings.h"
#include "model/SongFile.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/ConvertRunner.h"
#include "tests/support/MissingTool.h"
#include "tests/support/ScratchDirTest.h"
#include "tests/support/SongBuilder.h"

namespace quavel {
namespace {

namespace fs = std::filesystem;

using test::CommandOutput;
using test::RunConvert;

int PdfPages(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(path, bytes));
  const std::regex page("/Type\\s*/Page[^s]");
  return static_cast<int>(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page),
                                        std::sregex_iterator()));
}

// The line pdffonts prints for a font whose name contains `name`; empty when there is none.
std::string FontLine(const std::string& fonts, const std::string& name) {
  std::istringstream lines(fonts);
  for (std::string line; std::getline(lines, line);)
    if (line.find(name) != std::string::npos) return line;
  return {};
}

// Dark pixels on the first staff of a page picture at 3.2 pixels per mm: its top line lies at
// 15 mm + 30 mm title band below the sheet, which starts 30 pixels into the picture. -1 when the
// picture is missing or smaller than a page.
int InkOnFirstStaff(const QImage& image) {
  const int staffTop = 30 + static_cast<int>(45.0 * 3.2);
  if (image.width() < 600 || image.height() < staffTop + 20) return -1;
  int ink = 0;
  for (int y = staffTop - 2; y < staffTop + 20; ++y)
    for (int x = 100; x < 600; ++x) ink += qGray(image.pixel(x, y)) < 100;
  return ink;
}

// Dark pixels of an SVG page drawn on white at 2 pixels per mm; -1 when it cannot be read.
int SvgInk(const std::string& path) {
  QSvgRenderer renderer(QString::fromStdString(path));
  if (!renderer.isValid()) return -1;
  QImage image(420, 594, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 128;
  return ink;
}

class ScoreConvertTest : public test::ScratchDirTest {
 protected:
  // A song of `bars` bars of four quarters; returns its path and page count.
  std::string WriteSong(int bars, int* pages = nullptr) {
    auto song = test::NewTestSong();
    for (int b = 0; b < bars; ++b) {
      test::AddBar(*song, 0, {{48, 16, 60}, {32, 16, 60}, {16, 16, 60}, {0, 16, 60}});
    }
    EXPECT_TRUE(WriteSongFile(*song, P("song.mus")).ok);
    if (pages) {
      EXPECT_TRUE(BuildScoreLayout(*song));
      *pages = LayoutValuesOf(*song).pageCount;
    }
    return P("song.mus");
  }
};

TEST_F(ScoreConvertTest, PdfHoldsTheChosenPages) {
  int pages = 0;
  const std::string song = WriteSong(250, &pages);
  ASSERT_GE(pages, 3);
  ASSERT_EQ(RunConvert(song + " " + P("all.pdf")).status, 0);
  EXPECT_EQ(PdfPages(P("all.pdf")), pages);
  ASSERT_EQ(RunConvert(song + " " + P("some.pdf") + " --from 2 --to 3").status, 0);
  EXPECT_EQ(PdfPages(P("some.pdf")), 2);
  // A range beyond the score is brought inside it, and said so.
  const test::ConvertRun beyond = RunConvert(song + " " + P("last.pdf") + " --from 99");
  EXPECT_EQ(beyond.status, 0);
  EXPECT_NE(beyond.err.find("Seite 99"), std::string::npos) << beyond.err;
  EXPECT_EQ(PdfPages(P("last.pdf")), 1);
}

TEST_F(ScoreConvertTest, PngShowsTheSheetAsTheScoreViewDoes) {
  const std::string song = WriteSong(4);
  ASSERT_EQ(RunConvert(song + " " + P("page.png")).status, 0);
  QImage image(QString::fromStdString(P("page.png")));
  ASSERT_FALSE(image.isNull());
  // 210 × 297 mm at 3.2 pixels per mm, 30 pixels of grey before the sheet, shadow and room.
  EXPECT_EQ(image.width(), 672 + 70);
  EXPECT_EQ(image.height(), 951 + 70);
  EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(192, 192, 192));
  EXPECT_EQ(QColor(image.pixel(60, 500)), QColor(255, 255, 255));
  EXPECT_EQ(QColor(image.pixel(30 + 672 + 5, 500)), QColor(0, 0, 0));  // the shadow
  EXPECT_GT(InkOnFirstStaff(image), 500);

  ASSERT_EQ(RunConvert(song + " " + P("big.png") + " --zoom 6.4").status, 0);
  EXPECT_EQ(QImage(QString::fromStdString(P("big.png"))).width(), 1344 + 70);
}

TEST_F(ScoreConvertTest, SvgShowsTheMusicWithoutTheMusicFont) {
  const std::string song = WriteSong(4);
  ASSERT_EQ(RunConvert(song + " " + P("page.svg")).status, 0);
  std::string svg;
  ASSERT_TRUE(ReadWholeFile(P("page.svg"), svg));
  EXPECT_EQ(svg.find("<text"), std::string::npos);
  EXPECT_GT(SvgInk(P("page.svg")), 300);
}

TEST_F(ScoreConvertTest, FailedOutputLeavesNothingBehind) {
  const std::string song = WriteSong(2);
  const test::ConvertRun missing = RunConvert(song + " " + P("no/such/dir/page.pdf"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_FALSE(fs::exists(P("no")));
  ASSERT_TRUE(WriteFileAtomically(P("keep.png"), "old", nullptr));
  EXPECT_EQ(RunConvert(song + " " + P("keep.png")).status, 1);
  std::string kept;
  ASSERT_TRUE(ReadWholeFile(P("keep.png"), kept));
  EXPECT_EQ(kept, "old");
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "song.mus" || name == "keep.png") << name;
  }
}

// The music and the texts stay real text in the PDF: both fonts embedded with a map back to
// Unicode, the title, the lyrics and the track name found by a text extractor.
TEST_F(ScoreConvertTest, PdfEmbedsItsFontsAndKeepsItsText) {
  QUAVEL_NEED_PROGRAM("pdffonts", "poppler-utils");
  QUAVEL_NEED_PROGRAM("pdftotext", "poppler-utils");
  const std::string input = std::string(QUAVEL_EXAMPLES) + "/Abendlied.mus";
  ASSERT_EQ(RunConvert(input + " " + P("song.pdf")).status, 0);
  const std::string fonts = CommandOutput("pdffonts '" + P("song.pdf") + "'");
  for (const char* name : {"QuavelClassic", "LiberationSerif"}) {
    const std::string line = FontLine(fonts, name);
    ASSERT_FALSE(line.empty()) << name << " missing in:\n" << fonts;
    // The columns emb, sub, uni, object, generation: embedded, with its Unicode map.
    EXPECT_TRUE(std::regex_search(line, std::regex(" yes +(yes|no) +yes +[0-9]+ +0$"))) << line;
  }
  const std::string text = CommandOutput("pdftotext '" + P("song.pdf") + "' -");
  ASSERT_FALSE(text.empty()) << "pdftotext cannot read the PDF";
  for (const char* words : {"Abendlied am Bach", "Volksweise in zwei Strophen", "Gesang", "singt"})
    EXPECT_NE(text.find(words), std::string::npos) << words << " missing in:\n" << text;
}

// Every extension the converter knows, in any letter case, reaches its own writer (through the
// program that carries it); a MIDI file is read under each of its names; an unknown extension
// is refused and nothing is written.
TEST_F(ScoreConvertTest, EveryExtensionInAnyLetterCaseReachesItsWriter) {
  const std::string song = WriteSong(2);
  const std::string soundFont = std::string(" --soundfont ") + FallbackSoundFont;
  struct Case {
    const char* name;
    std::string starts;
  };
  const Case outputs[] = {{"out.Mus", "QMUS"},  {"out.MID", "MThd"},    {"out.Midi", "MThd"},
                          {"out.PDF", "%PDF-"}, {"out.pNg", "\x89PNG"}, {"out.SVG", "<?xml"},
                          {"out.Wav", "RIFF"}};
  for (const Case& c : outputs) {
    const test::ConvertRun r = RunConvert(song + " " + P(c.name) + soundFont);
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(P(c.name), bytes)) << c.name;
    EXPECT_EQ(bytes.substr(0, c.starts.size()), c.starts) << c.name;
  }
  for (const char* input : {"in.MID", "in.Midi", "in.KAR"}) {
    fs::copy_file(P("out.MID"), P(input));
    const std::string output = P(std::string(input) + ".mus");
    EXPECT_EQ(RunConvert(P(input) + " " + output).status, 0) << input;
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(output, bytes)) << input;
    EXPECT_EQ(bytes.substr(0, 4), "QMUS") << input;
  }
  const test::ConvertRun unknown = RunConvert(song + " " + P("out.MP3"));
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "quavel-convert: Unbekannte Ausgabe-Endung: " + P("out.MP3") + "\n");
  EXPECT_FALSE(fs::exists(P("out.MP3")));
}

TEST_F(ScoreConvertTest, ExamplesRenderToEveryFormat) {
  for (const std::string name : {"Abendlied", "KleinesStueck", "TanzInEs"}) {
    SCOPED_TRACE(name);
    const std::string input = std::string(QUAVEL_EXAMPLES) + "/" + name + ".mus";
    for (const char* ext : {".pdf", ".png", ".svg"}) {
      const test::ConvertRun r = RunConvert(input + " " + P(name + ext));
      ASSERT_EQ(r.status, 0) << ext << ": " << r.err;
    }
    // Every page of the score in the PDF, the music of the first page in the pictures.
    Song song;
    NewSong(song, 1);
    ASSERT_TRUE(ReadSongFile(song, input).ok);
    ASSERT_TRUE(BuildScoreLayout(song));
    EXPECT_EQ(PdfPages(P(name + ".pdf")), LayoutValuesOf(song).pageCount);
    EXPECT_GT(InkOnFirstStaff(QImage(QString::fromStdString(P(name + ".png")))), 500);
    EXPECT_GT(SvgInk(P(name + ".svg")), 300);
  }
}

}  // namespace
}  // namespace quavel

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
