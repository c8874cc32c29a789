// The track view's painting, recorded call by call: names, symbols, numbers, the selection band
// and the cursor frame, and what a small update rectangle leaves out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/TrackView.h"
#include "surface/RecordingSurface.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

// Paints songs from the test helpers into a surface that records its calls, then checks texts,
// boxes, colours and their order. A test changes the song, calls Paint, and picks out calls by
// position with TextsAt or by control and colour with BoxesOf. The expected numbers share one
// geometry: y grows upwards from 0 to Top, the header lies above Top - 27, names start at x 5, and
// bar columns are 12 pixels wide with the first text at x 155.
constexpr int Top = 400, Width = 600;
const FontAttributes ViewFont{"Helvetica Bold", 0};
const std::string NotesChar = "\u266B", DoubleLineChar = "\u2551";

RecordingSurface Paint(const Song& song, const GpiRect& update = {0, 0, Width, Top}) {
  RecordingSurface surface;
  PaintTrackView(song, surface, update, Top, Width, ViewFont);
  return surface;
}

// The texts drawn with their baseline at `at`, in order.
std::vector<std::string> TextsAt(const RecordingSurface& s, GpiPoint at) {
  std::vector<std::string> out;
  for (const GpiCall& c : s.Calls(GpiOp::CharStringAt))
    if (c.points[0] == at) out.push_back(c.text);
  return out;
}

std::vector<GpiCall> BoxesOf(const RecordingSurface& s, int32_t control, int32_t color) {
  return s.Calls([&](const GpiCall& c) {
    return c.op == GpiOp::Box && c.value == control && c.color == color;
  });
}

// Counts rows from the top of the view, not tracks: row 0 has its baseline at 350 and row 5 at
// 250. In a scrolled view the track in row r is firstTrack + r.
int RowBaseline(int row) {
  return Top - 50 - 20 * row;
}

TEST(TrackView, NewSongShowsTheNamesTheFirstNumberAndTheCursorColumn) {
  auto song = NewTestSong();
  const RecordingSurface s = Paint(*song);

  for (int t = 0; t < TrackCount; ++t) {
    const auto names = s.Texts(std::string("Spur ") += std::to_string(t));
    ASSERT_EQ(names.size(), 1u) << t;
    EXPECT_EQ(names[0].points[0], (GpiPoint{5, RowBaseline(t)}));
    EXPECT_EQ(names[0].color, t == 0 ? ClrRed : ClrBlack);
    EXPECT_EQ(names[0].boxWidth, MakeFixed(14));
    EXPECT_EQ(names[0].charSet, 56);
  }
  // Nothing in the rows but the names: no track has a bar.
  EXPECT_TRUE(s.Calls([](const GpiCall& c) {
                 return c.op == GpiOp::CharStringAt && c.points[0].y < Top - 27 &&
                        c.points[0].x != 5;
               }).empty());
  const auto one = s.Texts("1");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].points[0], (GpiPoint{155, Top - 20}));
  EXPECT_EQ(one[0].boxHeight, MakeFixed(13));

  // Column 0 runs from 153 to 165, so the frame starts two pixels left of the text at 155. It
  // reaches from just below the header to the bottom edge.
  const auto frame = BoxesOf(s, DroOutline, ClrBlack);
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_EQ(frame[0].points, (std::vector<GpiPoint>{{153, Top - 28}, {165, 0}}));

  // The view font lives for the paint only.
  EXPECT_EQ(s.FaceOf(56), "Helvetica Bold");
  EXPECT_EQ(s.Calls(GpiOp::SetCharMode).at(0).value, CmMode2);
  EXPECT_EQ(s.calls().back().op, GpiOp::DeleteSetId);
  EXPECT_EQ(s.calls().back().value, 56);
}

TEST(TrackView, ARowShowsOneSymbolPerBarAndEveryFifthBarIsNumbered) {
  auto song = NewTestSong();
  AddBar(*song, 0, {{0, 16, 60}});
  for (int b = 1; b < 12; ++b) AddBar(*song, 0);
  const RecordingSurface s = Paint(*song);

  EXPECT_EQ(TextsAt(s, {155, RowBaseline(0)}), std::vector<std::string>{NotesChar});
  for (int b = 1; b < 12; ++b)
    EXPECT_EQ(TextsAt(s, {155 + 12 * b, RowBaseline(0)}), std::vector<std::string>{"-"}) << b;
  EXPECT_TRUE(TextsAt(s, {155 + 12 * 12, RowBaseline(0)}).empty());

  // Columns count from 0 but the numbers from 1: number 5 belongs to column 4 at x 203, number 10
  // to column 9 at x 263.
  EXPECT_EQ(TextsAt(s, {155, Top - 20}), std::vector<std::string>{"1"});
  EXPECT_EQ(TextsAt(s, {155 + 12 * 4, Top - 20}), std::vector<std::string>{"5"});
  EXPECT_EQ(TextsAt(s, {155 + 12 * 9, Top - 20}), std::vector<std::string>{"10"});
  EXPECT_TRUE(TextsAt(s, {155 + 12 * 1, Top - 20}).empty());
}

TEST(TrackView, BarLinesArePrintedOverTheBarSymbol) {
  // The texts are compared in drawing order: the symbol first, then repeat start, repeat end and
  // double line, at one and the same point. The last case puts four texts on top of one another.
  const struct {
    uint8_t flags;
    bool notes;
    std::vector<std::string> texts;
  } cases[] = {
      {BarRepeatStart | BarRepeatEnd, false, {"-", "[", "]"}},
      {BarRepeatEnd, true, {NotesChar, "]"}},
      {BarDoubleLine, false, {"-", DoubleLineChar}},
      {BarRepeatStart | BarRepeatEnd | BarDoubleLine, true, {NotesChar, "[", "]", DoubleLineChar}},
  };
  for (const auto& c : cases) {
    auto song = NewTestSong();
    BarShape shape;
    shape.flags = c.flags;
    AddBar(*song, 0, c.notes ? std::vector<N>{{0, 8, 60}} : std::vector<N>{}, shape);
    EXPECT_EQ(TextsAt(Paint(*song), {155, RowBaseline(0)}), c.texts) << int{c.flags};
  }
}

TEST(TrackView, TheCursorTrackIsRedWhereverTheViewIsScrolled) {
  auto song = NewTestSong();
  for (int t = 0; t < TrackCount; ++t) AddBar(*song, t);
  // Track 3 with firstTrack 2 falls into row 1, baseline 330. Red has to follow the track and not
  // the row index, for the bar symbol as well as the name.
  song->cursorTrack = 3;
  song->firstTrack = 2;
  const RecordingSurface s = Paint(*song);

  ASSERT_EQ(s.Texts("Spur 3").size(), 1u);
  EXPECT_EQ(s.Texts("Spur 3")[0].points[0].y, RowBaseline(1));
  EXPECT_TRUE(s.Texts("Spur 1").empty());
  for (const GpiCall& c : s.Calls(GpiOp::CharStringAt)) {
    if (c.points[0].y < Top - 27) {
      EXPECT_EQ(c.color, c.points[0].y == RowBaseline(1) ? ClrRed : ClrBlack) << c.text;
    }
  }
  EXPECT_EQ(TextsAt(s, {155, RowBaseline(1)}), std::vector<std::string>{"-"});
}

TEST(TrackView, TheSelectionIsADarkBandBetweenPaleGreyFills) {
  // Cursor and anchor may come in either order, and the band takes in both their columns: bars 2
  // and 5 give 2 * 12 + 153 = 177 to 5 * 12 + 165 = 225. In the scrolled case bar 3 is column 1,
  // so the right edge is 177. Equal bars still mark one column.
  const struct {
    int cursor, anchor, first, bandLeft, bandRight;
  } cases[] = {
      {5, 2, 0, 2 * 12 + 153, 5 * 12 + 165},
      {2, 5, 0, 2 * 12 + 153, 5 * 12 + 165},
      {3, 1, 2, 153, 12 + 165},  // scrolled past the anchor: the band starts at the first column
      {0, 0, 0, 153, 165},
  };
  for (const auto& c : cases) {
    auto song = NewTestSong();
    song->cursorBar = c.cursor;
    song->anchorBar = c.anchor;
    song->firstBar = c.first;
    const RecordingSurface s = Paint(*song);
    const auto band = BoxesOf(s, DroFill, ClrDarkGray);
    ASSERT_EQ(band.size(), 1u);
    EXPECT_EQ(band[0].points, (std::vector<GpiPoint>{{c.bandLeft, Top - 28}, {c.bandRight, 0}}))
        << c.cursor << " " << c.anchor;
    // The left fill ends one pixel before the band and the right one starts one pixel after it, at
    // 176 and 226 in the first case. The third fill is the header, from 399 down to 373, one pixel
    // above the band's top.
    const auto grey = BoxesOf(s, DroFill, ClrPaleGray);
    ASSERT_EQ(grey.size(), 3u);
    EXPECT_EQ(grey[0].points, (std::vector<GpiPoint>{{0, 0}, {c.bandLeft - 1, Top - 1}}));
    EXPECT_EQ(grey[1].points, (std::vector<GpiPoint>{{c.bandRight + 1, 0}, {Width - 1, Top - 1}}));
    EXPECT_EQ(grey[2].points, (std::vector<GpiPoint>{{0, Top - 1}, {Width - 1, Top - 27}}));
  }
}

// A name wider than the column (x 5 up to 3 pixels before the separator at 150) ends with "…"
// inside it; one that fits stays whole. The recording surface makes every character half its
// box wide: 7 pixels in the 14-pixel box, so 20 characters fit.
TEST(TrackView, LongTrackNamesEndWithAnEllipsisInsideTheirColumn) {
  // Text may reach from 5 to 147, which is 142 pixels: 20 characters take 140, while 21 take 147
  // and are cut to 19 plus the ellipsis. The umlaut name shows that characters count, not UTF-8
  // bytes; the double space shows that a fitting name keeps its blanks.
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"Flöte", "Flöte"},
      {"Zwanzig Zeichen lang", "Zwanzig Zeichen lang"},
      {"Einundzwanzig Zeichen", "Einundzwanzig Zeich…"},
      {"Erste Violine im Hintergrund, leise", "Erste Violine im Hi…"},
      {"Ölüäöüäöüäöüäöüäöüäöüäöü", "Ölüäöüäöüäöüäöüäöüä…"},
      {"Bass and the rest  x", "Bass and the rest  x"},
      {"Bass und Schlagwerk      hinten", "Bass und Schlagwerk…"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto song = NewTestSong();
    song->tracks[0].name = Cp850String::FromUtf8(c.name);
    RecordingSurface s = Paint(*song);
    const auto drawn = TextsAt(s, {5, RowBaseline(0)});
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], c.shown);
    // The measured width depends on the current character box, so the 14-pixel box of the names is
    // set again first. A shortened name then ends at 5 + 140 = 145.
    s.GpiSetCharBox(MakeFixed(14), MakeFixed(14));
    EXPECT_LE(5 + s.GpiQueryTextBox(drawn[0])[TxtboxConcat].x, 147);
  }
}

TEST(TrackView, ASmallUpdateRectangleDrawsOnlyWhatLiesInIt) {
  auto song = NewTestSong();
  for (int t = 0; t < TrackCount; ++t)
    for (int b = 0; b < 40; ++b) AddBar(*song, t);

  // Part of row 5 right of the names: the symbols of that row in it, nothing else.
  const int y = RowBaseline(5);
  // The rectangle spans x 300 to 400 and y 245 to 260. Column 12 has its text at 299 and column 21
  // at 407, so columns 13 to 20 remain.
  const RecordingSurface cell = Paint(*song, {300, y - 5, 400, y + 10});
  const auto texts = cell.Calls(GpiOp::CharStringAt);
  EXPECT_EQ(texts.size(), 8u);  // the columns at x 311 .. 395
  for (const GpiCall& c : texts) {
    EXPECT_EQ(c.text, "-");
    EXPECT_EQ(c.points[0].y, y);
    EXPECT_GE(c.points[0].x, 300);
    EXPECT_LT(c.points[0].x, 400);
  }
  // The separators lie outside it.
  EXPECT_TRUE(
      cell.Calls([](const GpiCall& c) { return c.op == GpiOp::Line && c.points[1].x == 150; })
          .empty());
  EXPECT_TRUE(
      cell.Calls([](const GpiCall& c) { return c.op == GpiOp::Line && c.points[1].y == Top - 25; })
          .empty());

  // The header right of the names: the numbers, no names, no symbols.
  const RecordingSurface header = Paint(*song, {300, Top - 27, Width, Top});
  for (const GpiCall& c : header.Calls(GpiOp::CharStringAt)) EXPECT_EQ(c.points[0].y, Top - 20);
  EXPECT_EQ(header.Texts("15").size(), 1u);
}

}  // namespace
}  // namespace quavel::test
