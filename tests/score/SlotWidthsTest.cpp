// Slots as wide as what they hold: in a dense bar no accidental reaches back into the previous
// note's head or flag, the first note keeps clear of the time signature, a long syllable widens
// its slot, and a bar never takes more units than a system can count.
#include <algorithm>

#include "tests/score/LayoutSongs.h"
#include "tests/score/ScoreDrawTestSupport.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

// The music font's extents in staff heights, from the origin of the glyph: a flagged note
// reaches 0.537 to the right, a sharp starts 0.037 left of its origin, the common-time sign
// ends at 0.433.
constexpr float FlagRight = 0.537f, SharpLeft = -0.037f, CommonTimeRight = 0.433f;

TEST(SlotWidths, DenseBarsKeepSignsFlagsAndTheTimeSignatureApart) {
  auto page = DrawSong([](Song& song) {
    std::vector<N> notes;
    // Sixteenths that alternate c sharp and c: every one prints its sign.
    for (int p = 60; p >= 0; p -= 4) notes.push_back({p, 4, (p / 4) % 2 ? 48 : 49});
    // Bars enough to fill the systems, so that the unit is the narrowest one.
    for (int b = 0; b < 4; ++b) AddBar(song, 0, notes);
    song.settings.maxNotesPerLine = 60;
  });
  // The first bar, in the first system.
  const int32_t below = page->At(0.0f, T + 8.0f * L).y;
  auto firstBar = [&](const char* glyph) {
    std::vector<GpiCall> found;
    for (const GpiCall& c : page->Glyphs(glyph)) {
      if (c.points[0].y > below) found.push_back(c);
    }
    std::sort(found.begin(), found.end(),
              [](const GpiCall& a, const GpiCall& b) { return a.points[0].x < b.points[0].x; });
    if (found.size() > 16) found.resize(16);
    return found;
  };
  std::vector<int32_t> signs;
  for (const char* glyph : {"5", "6"}) {
    for (const GpiCall& c : firstBar(glyph)) signs.push_back(c.points[0].x);
  }
  std::sort(signs.begin(), signs.end());
  if (signs.size() > 16) signs.resize(16);
  const auto heads = firstBar("D");  // sixteenths, stem up, with their flags
  ASSERT_EQ(signs.size(), 16u);
  ASSERT_EQ(heads.size(), 16u);
  const int32_t flag = static_cast<int32_t>(FlagRight * H * 10.0f);
  const int32_t signLeft = static_cast<int32_t>(SharpLeft * H * 10.0f);
  for (size_t i = 1; i < heads.size(); ++i) {
    EXPECT_GT(signs[i] + signLeft, heads[i - 1].points[0].x + flag) << i;
  }
  const auto common = page->Glyphs("$");
  ASSERT_EQ(common.size(), 1u);
  EXPECT_GT(signs[0] + signLeft,
            common[0].points[0].x + static_cast<int32_t>(CommonTimeRight * H * 10.0f));
}

TEST(SlotWidths, ALongSyllableWidensItsBar) {
  auto unitsWith = [](const char* syllable) {
    auto song = NewTestSong();
    song->settings.showLyrics = 1;
    Bar& bar = AddBar(*song, 0, {{48, 16, 60}, {32, 16, 60}, {16, 16, 60}, {0, 16, 60}});
    LyricEntry entry = NewLyricEntry();
    entry.position = 16;
    entry.verses[0] = Cp850String::FromUtf8(syllable);
    LinkAtHead(bar.lyrics, entry);
    EXPECT_TRUE(BuildScoreLayout(*song));
    return ColumnOf(*song, 0).units();
  };
  EXPECT_EQ(unitsWith("la"), 5);  // the time signature and four quarters
  EXPECT_GT(unitsWith("Frühlingssonnenschein,"), 6);
}

TEST(SlotWidths, ABarStaysWithinTheUnitsOfASystem) {
  auto song = NewTestSong();
  song->settings.maxNotesPerLine = 255;  // the narrowest unit there is
  std::vector<N> notes;
  for (int p = 63; p >= 0; --p) notes.push_back({p, 1, p % 2 ? 49 : 51});
  AddBar(*song, 0, notes);
  ASSERT_TRUE(BuildScoreLayout(*song));
  const BarColumn& column = ColumnOf(*song, 0);
  EXPECT_GT(column.units(), column.slotCount + 1);
  EXPECT_LE(column.units(), 255);
  ASSERT_EQ(LayoutOf(*song)->systems.size(), 1u);
  EXPECT_EQ(LayoutOf(*song)->systems[0].units, column.units());
}

}  // namespace
}  // namespace quavel::test
