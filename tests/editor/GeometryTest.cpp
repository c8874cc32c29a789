// The numbers the views, the input and the invalidation share.
#include <gtest/gtest.h>

#include "editor/EditorGeometry.h"
#include "editor/SongFileDrop.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

// Each semitone adds 10 pixels, and 10 more where two white keys meet (4 to 5, 11 to 12), so an
// octave takes 140. Pitch 127 is ten octaves and 7 semitones up.
TEST(EditorGeometry, PitchRowsGiveEveryWhiteKeyTwentyPixels) {
  const struct {
    int pitch, y;
  } rows[] = {{0, 10},   {1, 20},   {4, 50},
              {5, 70},   {11, 130}, {12, 150},
              {48, 570}, {60, 710}, {127, 10 + 140 * 10 + 80}};
  for (const auto& row : rows) EXPECT_EQ(PitchRowY(row.pitch), row.y) << row.pitch;
}

TEST(EditorGeometry, BarCellCoversTheNoteAndItsKeys) {
  auto song = NewTestSong();
  AddBar(*song, 0, {}, {3, 4});  // 3/4: length 48
  song->pitchScroll = 34;
  song->noteLength = 8;
  // Window 565 wide: 10 pixels per 64th.
  const BarCellRects r = BarCellRectsOf(*song, 16, 60, 565);
  // The note spans 86 + 16 * 10 = 246 to 86 + 24 * 10 = 326; the cell adds 2 pixels on the left
  // and 1 on the right.
  EXPECT_EQ(r.cell.left, 244);
  EXPECT_EQ(r.cell.right, 327);  // the cursor's outer edge at 326 lies inside
  // y grows upward, so bottom is the smaller value. Row 710 of pitch 60 less 34 * 20 of scroll
  // gives 30.
  EXPECT_EQ(r.cell.bottom, 30 - 12);
  EXPECT_EQ(r.cell.top, 30 + 12);
  EXPECT_EQ(r.keys.left, 0);
  EXPECT_EQ(r.keys.right, 80);
}

TEST(EditorGeometry, WindowToPageUndoesTheScreenMapping) {
  auto song = NewTestSong();
  song->settings.zoom = 4.0f;
  song->settings.viewOriginX = 10.0f;
  song->settings.viewOriginY = 20.0f;
  // x: (70 - 30) / 4 + 10 = 20. y counts down from the top edge: 80 / 4 + 20 = 40.
  const PagePoint p = WindowToPage(*song, 70, 400 - 30 - 80, 400);
  EXPECT_FLOAT_EQ(p.x, 20.0f);
  EXPECT_FLOAT_EQ(p.y, 40.0f);
}

TEST(SongFileDrop, TheNameFromItsFirstDotMustBeMus) {
  const struct {
    const char* name;
    bool taken;
  } names[] = {{"SONG.MUS", true},   {"song.mus", true},     {"Song.Mus", true},
               {"song.mid", false},  {"my.song.mus", false}, {"song", false},
               {"song.musx", false}, {".mus", true}};
  // "my.song.mus" fails because its first dot starts ".song.mus".
  for (const auto& n : names) EXPECT_EQ(IsDroppableSongFile(n.name), n.taken) << n.name;
}

}  // namespace
}  // namespace quavel::test
