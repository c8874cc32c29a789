#include <gtest/gtest.h>

#include <limits>

#include "drawing/MusicGlyphs.h"
#include "drawing/ScoreGeometry.h"
#include "model/Song.h"

namespace quavel {
namespace {

TEST(ScoreGeometry, MapPointOnScreenAndOnThePrinter) {
  Song song;
  NewSong(song, 1);
  ScoreTarget screen = ScreenTarget(song, 500);
  EXPECT_EQ(MapPoint(screen, 10.0f, 15.0f), (GpiPoint{62, 421}));
  // The sheet's corner lies 30 pixels right of and below the window's corner.
  EXPECT_EQ(MapPoint(screen, 0.0f, 0.0f), (GpiPoint{30, 469}));

  // The screen target takes the song's shown page, zoom and scroll position.
  song.settings.viewOriginX = 5.0f;
  song.settings.viewOriginY = 10.0f;
  song.settings.currentPage = 4;
  screen = ScreenTarget(song, 500);
  EXPECT_EQ(screen.page, 4);
  EXPECT_FALSE(screen.printing);
  EXPECT_EQ(MapPoint(screen, 10.0f, 15.0f), (GpiPoint{46, 453}));
  song.settings.zoom = 6.4f;
  EXPECT_EQ(MapPoint(ScreenTarget(song, 500), 10.0f, 15.0f), (GpiPoint{62, 437}));

  // The printer target ignores them: its page and scale are the job's own.
  const ScoreTarget printer = PrinterTarget(2, 11.81f, 1000);
  EXPECT_TRUE(printer.printing);
  EXPECT_EQ(printer.page, 2);
  EXPECT_EQ(MapPoint(printer, 10.0f, 15.0f), (GpiPoint{118, 823}));
}

TEST(ScoreGeometry, FixedPointAndColours) {
  EXPECT_EQ(FixedFromFloat(1.5f), 98304);
  EXPECT_EQ(FixedFromFloat(20.02f), static_cast<Fixed>(20.02f * 65536.0f));
  EXPECT_EQ(FixedFromFloat(-0.75f), -49152);
  EXPECT_EQ(ColorOf(StoredColor{0x56, 0x34, 0x12, 0}), 0x123456);
  EXPECT_EQ(ColorOf(StoredColor{192, 192, 192, 0}), 0xC0C0C0);
}

// A damaged song's zoom or device scale (NaN, infinite, huge) gives device values held inside
// ±DeviceLimit instead of an out-of-range conversion.
TEST(ScoreGeometry, DamagedScalesSaturate) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const int32_t limit = static_cast<int32_t>(DeviceLimit);
  struct Case {
    float scale;
    GpiPoint screen, printer;
  };
  const Case cases[] = {
      {nan, {0, 0}, {0, 0}},
      {inf, {limit, -limit}, {limit, -limit}},
      {-inf, {-limit, limit}, {-limit, limit}},
      {1e19f, {limit, -limit}, {limit, -limit}},
  };
  for (const Case& c : cases) {
    ScoreTarget screen;
    screen.scale = c.scale;
    EXPECT_EQ(MapPoint(screen, 10.0f, 15.0f), c.screen) << c.scale;
    EXPECT_EQ(MapPoint(PrinterTarget(1, c.scale, 0), 10.0f, 15.0f), c.printer) << c.scale;
  }
  EXPECT_EQ(DeviceUnits(-3.25e28f), -limit);
  EXPECT_EQ(FixedFromFloat(nan), 0);
  EXPECT_EQ(FixedFromFloat(1e30f), 2147483520);
  EXPECT_EQ(FixedFromFloat(-inf), -2147483520);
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
