// Staff placement, label column, systems, pages and vertical spreading.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/score/LayoutSongs.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

// A song with `staves` shown staves of 5.5 mm (no labels) whose layout columns have the given
// widths in units, ready for `BreakSystems` alone.
std::unique_ptr<Song> SongWithColumns(const std::vector<int>& widths, int staves = 1) {
  // Each staff gets one real bar, because tracks without bars count for nothing in the label
  // column. Labels are off so that the first system keeps the full capacity.
  auto song = NewTestSong();
  for (int t = 0; t < staves; ++t) {
    AddBar(*song, t);
    song->tracks[t].showLabel = 0;
  }
  auto layout = std::make_unique<ScoreLayout>();
  LayoutValues& s = layout->values;
  s.staffCount = static_cast<uint8_t>(staves);
  for (int t = 0; t < MaxStaves; ++t) {
    // `BreakSystems` works from these stored heights and does not derive them again, so a test may
    // overwrite one before the call.
    s.staffHeight[t] = 5.5f;
    s.staffSpace[t] = 5.5f / 4.0f;
  }
  for (int w : widths) {
    BarColumn column;
    // The widths are used as given: nothing adds the unit for the time signature here, so a first
    // bar of 4 counts 4, where a full layout run would make it 5.
    column.slotCount = w;
    layout->columns.push_back(std::move(column));
  }
  s.columnCount = static_cast<int32_t>(widths.size());
  // Without this mark `BreakSystems` would run the full layout and replace the hand-made columns
  // with ones built from the song's bars.
  s.layoutBuilt = 1;
  song->layout = std::move(layout);
  return song;
}

// The part of a system that breaking decides, comparable as a whole list. Gaps and staff tops are
// left out and checked separately; the stream operator makes a failed comparison readable.
struct SystemShape {
  int firstColumn, columnCount, units, page;
  friend bool operator==(const SystemShape&, const SystemShape&) = default;
  friend std::ostream& operator<<(std::ostream& out, const SystemShape& s) {
    return out << "{bar " << s.firstColumn << " x" << s.columnCount << ", " << s.units
               << " units, page " << s.page << "}";
  }
};

std::vector<SystemShape> ShapesOf(const Song& song) {
  std::vector<SystemShape> out;
  for (const ScoreSystem& s : LayoutOf(song)->systems) {
    out.push_back({s.firstColumn, s.columnCount, s.units, s.page});
  }
  return out;
}

// Each bar takes 4 units and the first one more for the time signature. With a capacity of 30,
// seven bars give 29 and an eighth would give 33; later systems hold 7 × 4 = 28, and the six bars
// left give 24.
TEST(BreakSystems, SevenBarsOfFourQuartersInTheFirstSystem) {
  auto song = NewTestSong();
  for (int b = 0; b < 20; ++b) {
    AddBar(*song, 0, {{48, 16, 53}, {32, 16, 52}, {16, 16, 50}, {0, 16, 48}});
  }
  song->tracks[0].showLabel = 0;
  ASSERT_TRUE(BuildScoreLayout(*song));
  EXPECT_EQ(ShapesOf(*song),
            (std::vector<SystemShape>{{0, 7, 29, 1}, {7, 7, 28, 1}, {14, 6, 24, 1}}));
  // A label of seven characters takes 7 div 2 units from the first system only.
  song->tracks[0].showLabel = 1;
  song->tracks[0].name = Cp850String::FromUtf8("Violine");
  // The label leaves 30 - 3 = 27 units in the first system: six bars take 25, a seventh would need
  // 29. The second system has the full 30 again and takes seven bars.
  ASSERT_TRUE(BuildScoreLayout(*song));
  EXPECT_EQ(LayoutValuesOf(*song).labelChars, 7);
  EXPECT_FLOAT_EQ(LayoutValuesOf(*song).labelWidth, 15.4f);
  EXPECT_EQ(ShapesOf(*song),
            (std::vector<SystemShape>{{0, 6, 25, 1}, {6, 7, 28, 1}, {13, 7, 28, 1}}));
}

// Breaking a song whose layout was never built runs the whole layout: there are columns to
// break, exactly as after a full run.
TEST(BreakSystems, OnALayoutNeverBuiltRunsTheFullLayout) {
  auto fresh = NewTestSong();
  auto built = NewTestSong();
  for (Song* song : {fresh.get(), built.get()}) {
    for (int b = 0; b < 20; ++b) AddBar(*song, 0, {{0, 16, 48}, {16, 16, 50}});
    song->tracks[0].showLabel = 0;
  }
  // Guards the premise: if the new song already counted as built, the call below would only break
  // existing columns and the test would prove nothing.
  ASSERT_EQ(LayoutValuesOf(*fresh).layoutBuilt, 0);
  BreakSystems(*fresh);
  ASSERT_TRUE(BuildScoreLayout(*built));
  EXPECT_EQ(LayoutValuesOf(*fresh).layoutBuilt, 1);
  EXPECT_EQ(LayoutValuesOf(*fresh).columnCount, 20);
  ASSERT_NE(LayoutOf(*fresh), nullptr);
  EXPECT_EQ(ShapesOf(*fresh), ShapesOf(*built));
  EXPECT_FALSE(ShapesOf(*fresh).empty());
  // After the layout is freed (as a load does) the same holds.
  FreeScoreLayout(*fresh);
  BreakSystems(*fresh);
  EXPECT_EQ(ShapesOf(*fresh), ShapesOf(*built));
}

// A system takes its first bar whatever its width, so breaking always moves on. The 40s exceed the
// capacity of 30 and stand alone; the two 4s between them share a system of 8, since adding the
// next 40 would make 48.
TEST(BreakSystems, BarsWiderThanTheCapacityStandAlone) {
  auto song = SongWithColumns({40, 4, 4, 40, 4});
  BreakSystems(*song);
  EXPECT_EQ(ShapesOf(*song),
            (std::vector<SystemShape>{{0, 1, 40, 1}, {1, 2, 8, 1}, {3, 1, 40, 1}, {4, 1, 4, 1}}));
}

TEST(BreakSystems, CapacityAboveAByteStillFitsTheSystemWidth) {
  auto song = SongWithColumns({100, 100, 100, 100, 100, 100});
  // A capacity of 1000 would let all 600 units into one system, but a system's stored width ends
  // at 255. Two bars make 200 and a third would make 300, so the limit that counts here is 255.
  song->settings.maxNotesPerLine = 1000;
  BreakSystems(*song);
  EXPECT_EQ(ShapesOf(*song),
            (std::vector<SystemShape>{{0, 2, 200, 1}, {2, 2, 200, 1}, {4, 2, 200, 1}}));
  // A single bar wider than a byte is stored at the byte's limit, never wrapped.
  auto wide = SongWithColumns({300, 4});
  // Wrapped to a byte, 300 would read as 44 and the next bar would seem to fit beside it. Held at
  // 255, the wide bar leaves no room, and the 4 starts a new system.
  wide->settings.maxNotesPerLine = 1000;
  BreakSystems(*wide);
  EXPECT_EQ(ShapesOf(*wide), (std::vector<SystemShape>{{0, 1, 255, 1}, {1, 1, 4, 1}}));
}

// A damaged file's capacity of 0 or below puts every bar alone, with a label column as well.
TEST(BreakSystems, CapacityOfZeroOrBelowPutsEveryBarAlone) {
  for (int32_t capacity : {0, -7, std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(capacity);
    auto song = SongWithColumns({4, 4, 4});
    // The label would take 7 div 2 = 3 units from the capacity. For the smallest int32_t a plain
    // subtraction would overflow, which is why the label is switched on in this test.
    song->tracks[0].showLabel = 1;
    song->tracks[0].name = Cp850String::FromUtf8("Violine");
    song->settings.maxNotesPerLine = capacity;
    BreakSystems(*song);
    EXPECT_EQ(ShapesOf(*song),
              (std::vector<SystemShape>{{0, 1, 4, 1}, {1, 1, 4, 1}, {2, 1, 4, 1}}));
  }
}

// The column is as wide as the longest name that counts. The three longer names each fail one
// condition: track 1 is hidden, track 2 has its label off and track 5 has no bars. That leaves
// "Floete" with 6 characters at 2.2 mm each.
TEST(BreakSystems, LabelsCountVisibleLabelledTracksWithBars) {
  auto song = NewTestSong();
  AddBar(*song, 0);
  AddBar(*song, 1);
  AddBar(*song, 2);
  song->tracks[0].name = Cp850String::FromUtf8("Floete");
  song->tracks[1].name = Cp850String::FromUtf8("Kontrabass in C");
  song->tracks[1].visible = 0;
  song->tracks[2].name = Cp850String::FromUtf8("Klavier rechts");
  song->tracks[2].showLabel = 0;
  song->tracks[5].name = Cp850String::FromUtf8("ohne Takte, lang");
  ASSERT_TRUE(BuildScoreLayout(*song));
  EXPECT_EQ(LayoutValuesOf(*song).labelChars, 6);
  EXPECT_FLOAT_EQ(LayoutValuesOf(*song).labelWidth, 6 * 2.2f);

  song->tracks[0].showLabel = 0;
  // Breaking alone must measure the label column anew; keeping the 6 from the full run would go on
  // narrowing the first system.
  BreakSystems(*song);
  EXPECT_EQ(LayoutValuesOf(*song).labelChars, 0);
  EXPECT_FLOAT_EQ(LayoutValuesOf(*song).labelWidth, 0.0f);
}

// `tops` holds the expected top of each of three staves in mm, measured from the top of the
// system.
struct BracketCase {
  const char* name;
  std::vector<Bracket> brackets;
  std::array<float, 3> tops;
};

// Unbracketed staves stand 5.5 + 13 = 18.5 mm apart from top to top. Every valid bracket over a
// pair takes 4.3 mm off, giving 14.2. Reductions add up: in "overlapping" both brackets cover
// staves 0 and 1, so 18.5 - 8.6 = 9.9, while only one covers staves 1 and 2, so 9.9 + 14.2 = 24.1.
TEST(BreakSystems, StaffTopsCloseUpInsideBrackets) {
  const BracketCase cases[] = {
      {"no bracket", {}, {0.0f, 18.5f, 37.0f}},
      {"all three", {{0, 2, 0}}, {0.0f, 14.2f, 28.4f}},
      {"lower two, brace", {{1, 2, 1}}, {0.0f, 18.5f, 32.7f}},
      {"overlapping", {{0, 1, 0}, {0, 2, 0}}, {0.0f, 9.9f, 24.1f}},
      {"single staff", {{1, 1, 0}}, {0.0f, 18.5f, 37.0f}},
      // Brackets that name no range of shown staves are left out.
      {"past the last staff", {{0, 3, 0}}, {0.0f, 18.5f, 37.0f}},
      {"far past the staves", {{0, 1000000, 0}}, {0.0f, 18.5f, 37.0f}},
      {"negative first", {{-2, 1, 0}}, {0.0f, 18.5f, 37.0f}},
      {"first after last", {{2, 1, 0}}, {0.0f, 18.5f, 37.0f}},
      {"good and bad", {{-1, -5, 0}, {0, 1, 0}}, {0.0f, 14.2f, 32.7f}},
  };
  for (const BracketCase& c : cases) {
    auto song = SongWithColumns({4}, 3);
    for (const Bracket& b : c.brackets) LinkAtHead(song->settings.brackets, b);
    BreakSystems(*song);
    for (int s = 0; s < 3; ++s) {
      EXPECT_NEAR(LayoutValuesOf(*song).staffTop[s], c.tops[s], 1e-4) << c.name << " staff " << s;
    }
    // The height runs to the bottom of the last staff, with no distance added below it.
    EXPECT_NEAR(LayoutValuesOf(*song).systemHeight, c.tops[2] + 5.5f, 1e-4) << c.name;
  }
}

TEST(BreakSystems, SystemHeightOfOneStaffIsItsHeight) {
  auto song = SongWithColumns({4});
  StoredLayoutValues(*song).staffHeight[0] = 7.0f;
  BreakSystems(*song);
  EXPECT_FLOAT_EQ(LayoutValuesOf(*song).systemHeight, 7.0f);
}

// Top of every system as the drawing places it.
std::vector<float> SystemTops(const Song& song) {
  // Works out each top from the page's start, counting systems per page. It multiplies the
  // system's own gap by its index, so it holds only while all systems of a page share one gap and
  // none is widened beyond the common height.
  const ScoreSettings& s = song.settings;
  const bool titleBand = s.showTitle || s.showSubtitle;
  std::vector<float> tops;
  int page = 0, index = 0;
  for (const ScoreSystem& system : LayoutOf(song)->systems) {
    if (system.page != page) {
      page = system.page;
      index = 0;
    }
    float top =
        s.marginTop + static_cast<float>(index) * (LayoutValuesOf(song).systemHeight + system.gap);
    if (page == 1 && titleBand) top += 30.0f;
    tops.push_back(top);
    ++index;
  }
  return tops;
}

// Systems are 5.5 mm high and at least 16 mm apart. Between the margins lie 297 - 15 - 25 = 257
// mm: 12 systems need 242 and a 13th would need 263.5. The title band leaves 227 mm on page 1,
// enough for 11 systems (220.5) but not 12.
TEST(BreakSystems, PagesFillToTheBottomMarginAndTheLastKeepsItsDistance) {
  for (bool titled : {true, false}) {
    auto song = SongWithColumns(std::vector<int>(30, 20));  // one bar per system
    song->settings.showTitle = titled ? 1 : 0;
    song->settings.showSubtitle = 0;
    BreakSystems(*song);
    const LayoutValues& v = LayoutValuesOf(*song);
    const auto& systems = LayoutOf(*song)->systems;
    ASSERT_EQ(systems.size(), 30u);
    // Pages count from 1, so entry 0 stays unused and the expected lists begin with 0. `at` makes
    // a page number beyond `pageCount` fail instead of writing past the end.
    std::vector<int> perPage(v.pageCount + 1, 0);
    for (const ScoreSystem& system : systems) ++perPage.at(system.page);
    if (titled) {
      EXPECT_EQ(perPage, (std::vector<int>{0, 11, 12, 7}));
    } else {
      EXPECT_EQ(perPage, (std::vector<int>{0, 12, 12, 6}));
    }
    EXPECT_EQ(v.pageCount, 3);
    EXPECT_EQ(song->settings.currentPage, 1);
    const std::vector<float> tops = SystemTops(*song);
    EXPECT_FLOAT_EQ(tops.front(), titled ? 45.0f : 15.0f);
    // Room left on a full page is shared among the gaps: 12 systems have 11 gaps of (257 - 66) /
    // 11 = 17.36 mm. Only pages followed by another are checked, as the last one is not spread.
    for (size_t i = 0; i + 1 < systems.size(); ++i) {
      if (systems[i + 1].page != systems[i].page) {
        // The last system of every full page ends on the bottom margin.
        EXPECT_NEAR(tops[i] + v.systemHeight, 297.0f - 25.0f, 1e-3) << "system " << i;
      }
    }
    for (size_t i = systems.size() - perPage[3]; i < systems.size(); ++i) {
      EXPECT_FLOAT_EQ(systems[i].gap, 16.0f);
      if (i + 1 < systems.size()) {
        EXPECT_NEAR(tops[i + 1] - tops[i], 21.5f, 1e-4);
      }
    }
  }
}

TEST(BreakSystems, PageWithASingleSystemGetsAFiniteGap) {
  auto song = SongWithColumns({20, 20, 20});
  // At 250 mm only one system fits into the 257 mm of a page. Such a page has no gap between
  // systems, so sharing out the remaining room must not divide by zero.
  StoredLayoutValues(*song).staffHeight[0] = 250.0f;
  BreakSystems(*song);
  EXPECT_EQ(ShapesOf(*song),
            (std::vector<SystemShape>{{0, 1, 20, 1}, {1, 1, 20, 2}, {2, 1, 20, 3}}));
  for (const ScoreSystem& system : LayoutOf(*song)->systems) {
    EXPECT_TRUE(std::isfinite(system.gap));
  }
}

TEST(BreakSystems, AloneKeepsTheColumnsAndRebuildsTheSystems) {
  auto song = NewTestSong();
  for (int b = 0; b < 10; ++b) AddBar(*song, 0, {{0, 16, 48}});
  song->tracks[0].showLabel = 0;
  ASSERT_TRUE(BuildScoreLayout(*song));
  // The address is kept to show that the later call leaves the columns in place; a rebuilt list
  // could have equal contents and pass unnoticed.
  const BarColumn* firstColumn = &LayoutOf(*song)->columns.front();
  EXPECT_EQ(LayoutOf(*song)->systems.size(), 2u);  // 4 + 9 × 3 units = 31 > 30

  // The bars are 4, then 3 units each. Three make 10 and a fourth would make 13; the next system
  // takes four, as exactly 12 still fits, and the last three bars give 9.
  song->settings.maxNotesPerLine = 12;
  // Set away from 1 so that the return to the first page can be seen.
  song->settings.currentPage = 2;
  RecordingUi ui;
  EventSem done;
  // With an event and a user interface passed in, the run must also report its end: busy flag
  // cleared, event posted and the status refreshed once.
  BreakSystems(*song, {&done, &ui});
  EXPECT_EQ(&LayoutOf(*song)->columns.front(), firstColumn);
  EXPECT_EQ(ShapesOf(*song),
            (std::vector<SystemShape>{{0, 3, 10, 1}, {3, 4, 12, 1}, {7, 3, 9, 1}}));
  EXPECT_EQ(song->settings.currentPage, 1);
  EXPECT_EQ(song->layoutBusy, 0);
  EXPECT_TRUE(done.IsPosted());
  EXPECT_EQ(ui.statusRefreshes, 1);
}

// A song without bars has no columns to break, yet the page count stays at least 1 and a layout
// object exists, with an empty list of systems.
TEST(BreakSystems, WithoutAnyLayoutGivesOneEmptyPage) {
  auto song = NewTestSong();
  BreakSystems(*song);
  EXPECT_EQ(LayoutValuesOf(*song).pageCount, 1);
  ASSERT_NE(LayoutOf(*song), nullptr);
  EXPECT_TRUE(LayoutOf(*song)->systems.empty());
}

// Staves keep their written distance unless what hangs below one and what rises above the next
// would meet, and only the system where that happens is widened.
TEST(BreakSystems, OnlyTheSystemWhereNotesWouldMeetIsWidened) {
  auto song = NewTestSong();
  song->settings.showTitle = 0;
  song->settings.showSubtitle = 0;
  for (int t = 0; t < 2; ++t) song->tracks[t].showLabel = 0;
  // Bar 0 has a note far below staff 0 and far above staff 1; 40 bars make several systems.
  for (int b = 0; b < 40; ++b) {
    AddBar(*song, 0, {{0, 64, b == 0 ? 14 : 40}});
    AddBar(*song, 1, {{0, 64, b == 0 ? 90 : 40}});
  }
  ASSERT_TRUE(BuildScoreLayout(*song));
  const auto& systems = LayoutOf(*song)->systems;
  ASSERT_GE(systems.size(), 2u);
  // `staffTop` is the song-wide written position, while `staves[1].top` belongs to a single
  // system. Only system 0, which holds bar 0, may differ from it; system 1 must match in both
  // staff top and height.
  const float written = LayoutValuesOf(*song).staffTop[1];
  EXPECT_GT(systems[0].staves[1].top, written + 10.0f);
  EXPECT_FLOAT_EQ(systems[1].staves[1].top, written);
  EXPECT_FLOAT_EQ(systems[1].height, LayoutValuesOf(*song).systemHeight);
  // What the song stores stays as written.
  EXPECT_FLOAT_EQ(LayoutValuesOf(*song).staffTop[1], 5.5f + 13.0f);
}

}  // namespace
}  // namespace quavel::test
