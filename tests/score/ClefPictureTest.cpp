// The clef pictures of a "Spuren" page show their whole glyph: the 8 under the treble clef of
// clef code 1 is not cut off at the picture's lower edge.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <memory>

#include "notebook/NotebookPages.h"
#include "screen/MusicFont.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

// The lowest row of a picture that holds ink (a pixel darker than mid grey), or -1.
int LowestInkRow(const QImage& image) {
  for (int y = image.height() - 1; y >= 0; --y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 128) return y;
    }
  }
  return -1;
}

TEST(ClefPicture, EveryClefShowsWholeInsideItsPicture) {
  ASSERT_TRUE(LoadMusicFont());
  auto song = NewTestSong();
  std::unique_ptr<NotebookPage> page(NewTrackPage(*song, {}, 0));
  page->show();
  int trebleBottom = -1, treble8Bottom = -1;
  for (int clef = 0; clef < 8; ++clef) {
    SCOPED_TRACE(clef);
    auto* picture = page->findChild<QWidget*>(QStringLiteral("clefPicture%1").arg(clef));
    ASSERT_NE(picture, nullptr);
    const QImage image = picture->grab().toImage();
    const int lowest = LowestInkRow(image);
    // Two clear rows under the lowest ink: nothing runs off the picture.
    EXPECT_LE(lowest, image.height() - 3);
    if (clef == 0) trebleBottom = lowest;
    if (clef == 1) treble8Bottom = lowest;
  }
  // The 8 hangs below the treble clef's own lowest point.
  EXPECT_GT(treble8Bottom, trebleBottom + 4);
}

}  // namespace
}  // namespace quavel::test
