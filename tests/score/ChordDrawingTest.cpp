// Notes that sound together on one staff: a chord of one value hangs on one stem with one set
// of flags, the upper head of a second crosses the stem, accidentals stand in columns, and
// notes of different values are two voices with opposite stems.
#include <set>

#include "layout/ChordLayout.h"
#include "tests/score/ScoreDrawTestSupport.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

// Pitches of the treble staff with the steps they are written on.
constexpr int C35 = 48, Cis35 = 49, E37 = 52, Fis38 = 54, G39 = 55, A40 = 57, Cis42 = 61, E44 = 64,
              F45 = 65;

struct Drawn {
  std::string glyph;
  int step;
  float dx;  // x relative to the slot, in staff heights
};

struct ChordCase {
  const char* name;
  std::vector<N> notes;      // all at position 0
  std::vector<Drawn> drawn;  // every note head and accidental glyph of the slot
  int stems;                 // stem boxes that join the heads of a chord
};

TEST(ChordDrawing, ChordsSecondsAccidentalColumnsAndVoices) {
  const float acc = -AccidentalOffset;
  const ChordCase cases[] = {
      {"third: one stem from the upper note",
       {{0, 16, E37}, {0, 16, G39}},
       {{"H", 39, 0.0f}, {"N", 37, 0.0f}},
       1},
      {"second, stem up: upper head right of the stem",
       {{0, 16, G39}, {0, 16, A40}},
       {{"H", 39, 0.0f}, {"N", 40, HeadWidth}},
       1},
      {"second, stem down: lower head left of the stem",
       {{0, 16, E44}, {0, 16, F45}},
       {{"h", 45, 0.0f}, {"N", 44, -HeadWidth}},
       1},
      {"eighths: one set of flags",
       {{0, 8, C35}, {0, 8, E37}, {0, 8, G39}},
       {{"F", 39, 0.0f}, {"N", 37, 0.0f}, {"N", 35, 0.0f}},
       1},
      {"sharps a fourth apart stand in two columns, the upper nearer",
       {{0, 16, Cis35}, {0, 16, Fis38}},
       {{"H", 38, 0.0f}, {"N", 35, 0.0f}, {"5", 38, acc}, {"5", 35, acc - AccidentalColumn}},
       1},
      {"sharps an octave apart share a column",
       {{0, 16, Cis35}, {0, 16, Cis42}},
       {{"H", 42, 0.0f}, {"N", 35, 0.0f}, {"5", 42, acc}, {"5", 35, acc}},
       1},
      {"half and quarter: two voices, the upper stem up",
       {{0, 32, G39}, {0, 16, E44}},
       {{"H", 44, 0.0f}, {"j", 39, 0.0f}},
       0},
      {"one pitch in two voices: one sign",
       {{0, 16, Cis42}, {0, 32, Cis42}},
       {{"H", 42, 0.0f}, {"j", 42, 0.0f}, {"5", 42, acc}},
       0},
      {"whole notes in a second: no stem, heads side by side",
       {{0, 64, G39}, {0, 64, A40}},
       {{"L", 39, 0.0f}, {"L", 40, HeadWidth}},
       0},
  };
  for (const ChordCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = DrawSong([&](Song& song) { AddBar(song, 0, c.notes); });
    // The slot x: where the first expected glyph stands, less its offset.
    const auto anchor = page->Glyphs(c.drawn[0].glyph);
    ASSERT_FALSE(anchor.empty());
    const float slotX = static_cast<float>(anchor[0].points[0].x) / 10.0f - c.drawn[0].dx * H;
    size_t heads = 0;
    for (const Drawn& d : c.drawn) {
      const auto found = page->Glyphs(d.glyph);
      const GpiPoint want = page->At(slotX + d.dx * H, NoteY(d.step));
      const bool there = std::any_of(found.begin(), found.end(), [&](const GpiCall& g) {
        return std::abs(g.points[0].x - want.x) <= 1 && std::abs(g.points[0].y - want.y) <= 1;
      });
      EXPECT_TRUE(there) << d.glyph << " at step " << d.step;
      if (d.glyph != "5") ++heads;
    }
    // Accidentals only in the expected columns.
    std::set<int32_t> signColumns, expectedColumns;
    for (const GpiCall& g : page->surface.Calls(GpiOp::CharStringAt)) {
      if (g.charSet == 53 && (g.text == "5" || g.text == "6" || g.text == "7")) {
        signColumns.insert(g.points[0].x);
      }
    }
    for (const Drawn& d : c.drawn) {
      if (d.glyph == "5") expectedColumns.insert(page->At(slotX + d.dx * H, 0).x);
    }
    EXPECT_EQ(signColumns.size(), expectedColumns.size());
    // Nothing else: no stray note glyphs (each with its own stem and flags).
    size_t noteGlyphs = 0;
    for (const GpiCall& g : page->surface.Calls(GpiOp::CharStringAt)) {
      const char ch = g.text.size() == 1 ? g.text[0] : 0;
      if (g.charSet == 53 && ((ch >= 'A' && ch <= 'Q') || (ch >= 'a' && ch <= 'm'))) ++noteGlyphs;
    }
    EXPECT_EQ(noteGlyphs, heads);
    const auto boxes = page->surface.Calls([](const GpiCall& g) {
      // Stem wide, and shorter than the staff (the final bar line's thin line is as high).
      return g.op == GpiOp::Box && g.value == DroFill && g.points[0].x != g.points[1].x &&
             std::abs(g.points[1].x - g.points[0].x) <= 2 &&
             std::abs(std::abs(g.points[1].y - g.points[0].y) - 55) > 1;
    });
    EXPECT_EQ(static_cast<int>(boxes.size()), c.stems);
  }
}

TEST(ChordDrawing, AChordCarriesItsMarksOnce) {
  auto page = DrawSong([](Song& song) {
    AddBar(song, 0, {{0, 16, E44, NoteFermata}, {0, 16, G39, NoteFermata | NoteStaccato}});
  });
  // One fermata and one staccato dot, above the chord's highest note.
  const auto fermatas = page->Glyphs("&");
  ASSERT_EQ(fermatas.size(), 1u);
  EXPECT_EQ(page->surface.Calls(GpiOp::FullArc).size(), 1u);
  const auto stem = page->Glyphs("h");  // the lower note carries the down stem
  ASSERT_EQ(stem.size(), 1u);
  const float slotX = static_cast<float>(stem[0].points[0].x) / 10.0f;
  ExpectNear(fermatas[0].points[0], page->At(slotX - 0.3f * H, T - L), "fermata");
}

}  // namespace
}  // namespace quavel::test
