#include <gtest/gtest.h>

#include "MusicGlyphs.h"
#include "ScoreGeometry.h"
#include "Song.h"

namespace quavel {
namespace {

TEST(ScoreGeometry, MapPointOnScreenAndOnThePrinter) {
  ScoreSettings s = DefaultScoreSettings();
  ScoreTarget screen;
  screen.clientTop = 500;
  EXPECT_EQ(MapPoint(s, screen, 10.0f, 15.0f), (GpiPoint{62, 421}));
  // The sheet's corner lies 30 pixels right of and below the window's corner.
  EXPECT_EQ(MapPoint(s, screen, 0.0f, 0.0f), (GpiPoint{30, 469}));
  s.viewOriginX = 5.0f;
  s.viewOriginY = 10.0f;
  EXPECT_EQ(MapPoint(s, screen, 10.0f, 15.0f), (GpiPoint{46, 453}));

  ScoreTarget printer;
  printer.printing = true;
  printer.printPageTop = 1000;
  s.deviceScale = 11.81f;
  EXPECT_EQ(MapPoint(s, printer, 10.0f, 15.0f), (GpiPoint{118, 823}));
}

TEST(ScoreGeometry, FixedPointAndColours) {
  EXPECT_EQ(FixedFromFloat(1.5f), 98304);
  EXPECT_EQ(FixedFromFloat(20.02f), static_cast<Fixed>(20.02f * 65536.0f));
  EXPECT_EQ(FixedFromFloat(-0.75f), -49152);
  EXPECT_EQ(ColorOf(StoredColor{0x56, 0x34, 0x12, 0}), 0x123456);
  EXPECT_EQ(ColorOf(StoredColor{192, 192, 192, 0}), 0xC0C0C0);
}

TEST(MusicGlyphs, NoteRestAndClefTables) {
  EXPECT_EQ(NoteGlyph(1, true), 'A');
  EXPECT_EQ(NoteGlyph(16, true), 'H');
  EXPECT_EQ(NoteGlyph(16, false), 'h');
  EXPECT_EQ(NoteGlyph(96, false), 'm');
  EXPECT_EQ(NoteGlyph(5, true), 0);
  EXPECT_EQ(RestGlyph(16), 'X');
  EXPECT_EQ(RestGlyph(64), 'Z');
  EXPECT_EQ(ClefOf(2).glyph, '1');
  EXPECT_EQ(ClefOf(7).keyShift, -1);
  EXPECT_EQ(ClefOf(200).glyph, '0');
  EXPECT_EQ(SharpsOfKey(6), 6);
  EXPECT_EQ(FlatsOfKey(7), 5);
  EXPECT_EQ(FlatsOfKey(12), 0);
  EXPECT_STREQ(TempoWord(7), "Marcia");
  EXPECT_EQ(TempoWord(0), nullptr);
  EXPECT_STREQ(DynamicWord(4), "mf");
}

}  // namespace
}  // namespace quavel
