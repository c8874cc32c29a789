// Beams, slurs, ties and triplet brackets are measured over the slots of their own staff: a
// slot that only another staff uses lies inside a run without ending or breaking it.
#include "tests/score/LayoutSongs.h"
#include "tests/score/ScoreDrawTestSupport.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

constexpr int C = 48, D = 50, E = 52, F = 53, G = 55;
constexpr uint16_t Lg = NoteLegato, Bm = NoteBeam, Tr = NoteTriplet;

// Sixteenths on the second staff: slots at 4, 8 and 12 that the first staff does not use.
const std::vector<N> kOtherStaffSixteenths = {{12, 4, F}, {8, 4, E}, {4, 4, D}, {0, 4, C}};

struct RunCase {
  const char* name;
  std::vector<N> own;    // staff 0, the run starts at position 0
  std::vector<N> other;  // staff 1
  std::array<uint8_t, 3> legato;
  std::array<uint8_t, 3> binding;
  int triplet;
};

TEST(StaffRuns, RunsCountOnlyTheSlotsOfTheirOwnStaff) {
  const RunCase cases[] = {
      {"beam over another staff's note",
       {{8, 8, C + 12}, {0, 8, F, Bm}},
       {{4, 4, C}},
       {0, 38, 0},
       {1, 42, 42},
       0},
      {"slur over another staff's sixteenths",
       {{16, 16, G}, {0, 16, E, Lg}},
       kOtherStaffSixteenths,
       {1, 37, 39},
       {},
       0},
      {"tie of a split note",
       {{0, 40, C}},  // 32 tied to 8
       {{24, 8, E}, {16, 8, D}, {8, 8, C}},
       {1, 35, 35},
       {},
       0},
      {"three beamed eighths around other notes",
       {{16, 8, G}, {8, 8, E, Bm}, {0, 8, C, Bm}},
       kOtherStaffSixteenths,
       {0, 35, 0},
       {2, 39, 39},
       0},
      {"triplet over another staff's sixteenths",
       {{10, 8, G, Tr}, {5, 8, E, Tr}, {0, 8, C, Tr}},
       kOtherStaffSixteenths,
       {},
       {},
       3},
      // The staff's own rest still closes the run; the slot at 4 before it does not.
      {"own rest closes", {{0, 8, E, Lg}}, {{4, 4, C}}, {1, 37, 37}, {}, 0},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto song = NewTestSong();
    AddBar(*song, 0, c.own);
    AddBar(*song, 1, c.other);
    ASSERT_TRUE(BuildScoreLayout(*song));
    const BarColumn& column = ColumnOf(*song, 0);
    const TimeSlot& first = SlotAt(column, 0);
    EXPECT_EQ(first.legato[0], c.legato);
    EXPECT_EQ(first.binding[0], c.binding);
    EXPECT_EQ(first.triplet[0], c.triplet);
    // Every mark is used up, and the other staff starts no run.
    for (size_t i = 1; i < column.slots.size(); ++i) {
      EXPECT_EQ(column.slots[i]->legato[0][LegatoCount], 0) << i;
      EXPECT_EQ(column.slots[i]->binding[0][BindingCount], 0) << i;
      EXPECT_EQ(column.slots[i]->triplet[0], 0) << i;
    }
    EXPECT_EQ(first.legato[1][LegatoCount], 0);
  }
}

// x of the music glyphs drawn on the first staff (above the second staff's top), in order.
std::vector<int32_t> UpperStaffGlyphXs(const DrawnPage& page, std::string_view glyph) {
  const int32_t secondTop = page.At(0.0f, T + page.values().staffTop[1] - 1.0f).y;
  std::vector<int32_t> xs;
  for (const GpiCall& c : page.Glyphs(glyph)) {
    if (c.points[0].y > secondTop) xs.push_back(c.points[0].x);
  }
  return xs;
}

TEST(StaffRuns, DrawnRunsReachTheNoteOfTheirOwnStaff) {
  const float o = 0.3075f * H, stem = 0.123f;
  {
    SCOPED_TRACE("beam");
    auto page = DrawSong([](Song& song) {
      AddBar(song, 0, {{8, 8, C + 12}, {0, 8, F, Bm}});
      AddBar(song, 1, {{4, 4, C}});
    });
    const auto notes = UpperStaffGlyphXs(*page, "H");
    ASSERT_EQ(notes.size(), 2u);
    // One beam from the first stem to the second, not a stub to the other staff's slot.
    std::vector<GpiCall> bands;
    const auto& calls = page->surface.calls();
    for (size_t i = 0; i + 1 < calls.size(); ++i) {
      if (calls[i].op == GpiOp::Move && calls[i].inPath && calls[i + 1].op == GpiOp::PolyLine &&
          calls[i + 1].points.size() == 4) {
        bands.push_back(calls[i + 1]);
      }
    }
    ASSERT_EQ(bands.size(), 1u);
    const int32_t dx = page->At(o + stem, 0).x - page->At(0, 0).x;
    EXPECT_NEAR(bands[0].points[0].x, notes[1] + dx, 1);
  }
  {
    SCOPED_TRACE("slur");
    auto page = DrawSong([](Song& song) {
      AddBar(song, 0, {{16, 16, G}, {0, 16, E, Lg}});
      AddBar(song, 1, kOtherStaffSixteenths);
    });
    const auto notes = UpperStaffGlyphXs(*page, "H");
    ASSERT_EQ(notes.size(), 2u);
    const auto splines = page->surface.Calls(GpiOp::PolySpline);
    ASSERT_EQ(splines.size(), 2u);
    const int32_t dx = page->At(0.15f * H, 0).x - page->At(0, 0).x;
    EXPECT_NEAR(splines[0].points.back().x, notes[1] + dx, 1);
  }
  {
    SCOPED_TRACE("triplet");
    auto page = DrawSong([](Song& song) {
      AddBar(song, 0, {{10, 8, G, Tr}, {5, 8, E, Tr}, {0, 8, C, Tr}});
      AddBar(song, 1, kOtherStaffSixteenths);
    });
    EXPECT_EQ(page->Glyphs("+").size(), 1u);
    const auto notes = UpperStaffGlyphXs(*page, "F");
    ASSERT_EQ(notes.size(), 3u);
    // The bracket's right end stands 0.3 H after the third note.
    const int32_t xb = notes[2] + (page->At(0.3f * H, 0).x - page->At(0, 0).x);
    bool found = false;
    for (const GpiCall& line : page->surface.Calls(GpiOp::Line)) {
      found = found || (std::abs(line.points[0].x - xb) <= 1 &&
                        std::abs(line.points[0].y - page->At(0, T - 0.4f * H).y) <= 1);
    }
    EXPECT_TRUE(found);
  }
}

}  // namespace
}  // namespace quavel::test
