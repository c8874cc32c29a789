// Every character the score drawing can ask of the music font is in the built font file, with an
// outline. The characters come from the glyph tables in drawing/MusicGlyphs.h and from drawing the
// example songs and the fuzzer seeds, never from a copy of the table.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <filesystem>
#include <set>
#include <string>

#include "drawing/MusicGlyphs.h"
#include "drawing/ScorePage.h"
#include "drawing/ScorePen.h"
#include "layout/ScoreLayout.h"
#include "model/SongFile.h"
#include "surface/RecordingSurface.h"

namespace quavel {
namespace {

// Every code the glyph tables and the named glyphs give, for every input they take.
std::set<char> TableCodes() {
  std::set<char> codes = {GlyphBracketLower, GlyphBracketUpper, GlyphBrace,   GlyphCommonTime,
                          GlyphAllaBreve,    GlyphFermata,      GlyphTrill,   GlyphCoMark,
                          GlyphTriplet3,     GlyphTrebleClef,   GlyphFClef,   GlyphCClef,
                          GlyphTrebleClef8,  GlyphSharp,        GlyphNatural, GlyphFlat,
                          GlyphDecrescendo,  GlyphCrescendo};
  for (int duration = 0; duration < 256; ++duration) {
    for (bool stemUp : {true, false}) {
      if (const char note = NoteGlyph(duration, stemUp)) codes.insert(note);
    }
    codes.insert(RestGlyph(duration));
  }
  for (int clef = -1; clef <= 8; ++clef) codes.insert(ClefOf(clef).glyph);
  for (int accidental = 1; accidental <= 3; ++accidental) {
    codes.insert(static_cast<char>(AccidentalGlyphBase + accidental));
  }
  return codes;
}

// Every character drawn in the music font on every printed page of the songs in `folder`.
std::set<char> DrawnCodes(const std::filesystem::path& folder, int* songs) {
  std::set<char> codes;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".mus") continue;
    Song song;
    NewSong(song, 1);
    EXPECT_TRUE(ReadSongFile(song, entry.path().string()).ok) << entry.path();
    EXPECT_TRUE(BuildScoreLayout(song)) << entry.path();
    ++*songs;
    for (int page = 1; page <= LayoutValuesOf(song).pageCount; ++page) {
      RecordingSurface surface;
      DrawScorePage(song, surface, GpiRect{0, 0, 2100, 3000}, PrinterTarget(page, 10.0f, 3000));
      for (const GpiCall& call : surface.calls()) {
        if (call.op == GpiOp::CharStringAt && call.charSet == MusicFontId) {
          codes.insert(call.text.begin(), call.text.end());
        }
      }
    }
  }
  return codes;
}

// Fails for every code the font file lacks or draws as nothing.
void ExpectOutlines(const std::set<char>& codes) {
  const QRawFont font(QStringLiteral(QUAVEL_MUSIC_FONT_FILE), 40.0);
  ASSERT_TRUE(font.isValid()) << QUAVEL_MUSIC_FONT_FILE;
  EXPECT_EQ(font.familyName(), QStringLiteral("Quavel Classic"));
  for (const char code : codes) {
    const QString text(QChar(static_cast<unsigned char>(code)));
    EXPECT_TRUE(font.supportsCharacter(text[0])) << "no glyph for '" << code << "'";
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    ASSERT_EQ(glyphs.size(), 1) << code;
    EXPECT_FALSE(font.pathForGlyph(glyphs[0]).isEmpty()) << "empty outline for '" << code << "'";
  }
}

TEST(MusicFontCoverage, EveryCodeOfTheGlyphTablesHasAnOutline) {
  const std::set<char> codes = TableCodes();
  ASSERT_GE(codes.size(), 50u);  // notes both ways, rests, clefs, signs and marks
  ExpectOutlines(codes);
}

TEST(MusicFontCoverage, EveryCharacterDrawnForTheExamplesAndSeedsHasAnOutline) {
  int songs = 0;
  std::set<char> codes = DrawnCodes(QUAVEL_EXAMPLES, &songs);
  codes.merge(DrawnCodes(QUAVEL_SCORE_SEEDS, &songs));
  EXPECT_GE(songs, 5);
  // The seeds draw brackets, the brace and every clef: far more than a handful of codes.
  EXPECT_GE(codes.size(), 30u);
  ExpectOutlines(codes);
}

}  // namespace
}  // namespace quavel

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
