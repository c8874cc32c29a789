// The bar view's painting, recorded call by call: the keyboard strip, the grid, the notes with
// their labels, the cursor and the lyrics, a missing cursor bar, and what a small update
// rectangle leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "editor/BarView.h"
#include "surface/RecordingSurface.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

// 565 wide: a 3/4 bar (length 48) gets 10 pixels per 64th.
constexpr int Top = 400, Width = 565, NoteTopY = Top - 25;
const FontAttributes ViewFont{"Helvetica Bold", 0};

// A song in bar mode as entering it leaves it: position 0, pitch 60, scrolled to key 34.
std::unique_ptr<Song> BarModeSong(const std::vector<N>& notes = {}, BarShape shape = {3, 4}) {
  auto song = NewTestSong();
  AddBar(*song, 0, notes, shape);
  song->editMode = BarMode;
  song->cursorPos = 0;
  song->cursorPitch = 60;
  song->pitchScroll = 34;
  return song;
}

RecordingSurface Paint(const Song& song, const GpiRect& update = {0, 0, Width, Top}) {
  RecordingSurface surface;
  PaintBarView(song, surface, update, Top, Width, ViewFont);
  return surface;
}

std::vector<GpiCall> BoxesOf(const RecordingSurface& s, int32_t control, int32_t color) {
  return s.Calls([&](const GpiCall& c) {
    return c.op == GpiOp::Box && c.value == control && c.color == color;
  });
}

// The x of the vertical lines of a colour inside the note area.
std::set<int> VerticalLinesX(const RecordingSurface& s, int32_t color) {
  std::set<int> xs;
  for (const GpiCall& c : s.Calls(GpiOp::Line)) {
    if (c.color == color && c.points[0].x == c.points[1].x &&
        std::min(c.points[0].y, c.points[1].y) < NoteTopY)
      xs.insert(c.points[0].x);
  }
  return xs;
}

// The y of the pitch lines of a colour: horizontal, from the note area's left edge.
std::set<int> PitchLinesY(const RecordingSurface& s, int32_t color) {
  std::set<int> ys;
  for (const GpiCall& c : s.Calls(GpiOp::Line)) {
    if (c.color == color && c.points[0].x == 85 && c.points[0].y == c.points[1].y &&
        c.points[0].y < NoteTopY)
      ys.insert(c.points[0].y);
  }
  return ys;
}

TEST(BarView, TheKeyboardLabelsTheWhiteKeysAndShowsTheCursorPitchRed) {
  const struct {
    int pitch;
    std::vector<GpiPoint> redKey;  // the red box, empty when none
    int32_t keyControl;            // the white key has a red fill, or a black key is red
  } cases[] = {
      {60, {{1, 20}, {79, 40}}, DroFill},  // c 5: the middle of key 35
      {61, {{0, 47}, {30, 33}}, DroFill},  // cis 5: the black key between C5 and D5
  };
  for (const auto& c : cases) {
    auto song = BarModeSong();
    song->cursorPitch = c.pitch;
    const RecordingSurface s = Paint(*song);
    const auto red = BoxesOf(s, c.keyControl, ClrRed);
    ASSERT_EQ(red.size(), 1u) << c.pitch;
    EXPECT_EQ(red[0].points, c.redKey) << c.pitch;
  }

  const RecordingSurface s = Paint(*BarModeSong());
  const struct {
    const char* label;
    int y;
  } keys[] = {{"H4", 0}, {"C5", 20}, {"D5", 40}, {"H5", 140}, {"C6", 160}};
  for (const auto& k : keys) {
    const auto texts = s.Texts(k.label);
    ASSERT_EQ(texts.size(), 1u) << k.label;
    EXPECT_EQ(texts[0].points[0], (GpiPoint{50, k.y + 3})) << k.label;
    EXPECT_EQ(texts[0].boxWidth, MakeFixed(16));
  }
  // Black keys: none below a C (y 20, 160) or an F (y 80).
  std::set<int> blackKeys;
  for (const GpiCall& b : BoxesOf(s, DroFill, ClrBlack))
    if (b.points[1] == (GpiPoint{30, b.points[0].y - 14})) blackKeys.insert(b.points[0].y - 7);
  EXPECT_EQ(blackKeys.count(0), 1u);
  EXPECT_EQ(blackKeys.count(40), 1u);
  EXPECT_EQ(blackKeys.count(20), 0u);
  EXPECT_EQ(blackKeys.count(80), 0u);
  EXPECT_EQ(blackKeys.count(160), 0u);
}

TEST(BarView, BeatLinesDivideTheBarByItsNumeratorAndPitchLinesSkipTheGaps) {
  const RecordingSurface s = Paint(*BarModeSong());
  // 84 is the edge of the note area; the beats of 3/4 in 480 pixels lie 160 apart.
  EXPECT_EQ(VerticalLinesX(s, ClrDarkGray), (std::set<int>{84, 85, 245, 405}));
  EXPECT_EQ(VerticalLinesX(s, ClrWhite), (std::set<int>{81, 86, 246, 406}));

  // Scrolled to key 34 (H4 at the bottom): no line between h and c (y 20, 160) nor between
  // e and f (y 80, 220); the line at the update rectangle's bottom edge is not redrawn.
  const std::set<int> lines = PitchLinesY(s, ClrDarkGray);
  for (int y : {0, 20, 80, 160, 220}) EXPECT_EQ(lines.count(y), 0u) << y;
  for (int y : {10, 30, 40, 70, 90, 150, 170}) EXPECT_EQ(lines.count(y), 1u) << y;
  EXPECT_EQ(PitchLinesY(s, ClrWhite).count(29), 1u);
}

TEST(BarView, NotesAreRoundedBoxesLabelledWithTheirAttributes) {
  const struct {
    N note;
    int32_t color;
    int left, right;  // the box's x; 10 pixels per 64th
    std::string label;
  } cases[] = {
      {{0, 16, 60}, ClrDarkGray, 86, 244, ""},
      {{16, 16, 60, NoteTriplet}, ClrDarkGray, 246, 354, " 3"},  // 11 64ths long
      {{0, 8, 60, NoteRest}, ClrWhite, 86, 164, " Pa"},
      {{8, 8, 60, NoteStaccato | NoteBeam}, ClrDarkGray, 166, 244, " St Bi"},
      {{0, 8, 60, 0x0FF7}, ClrWhite, 86, 134, " Pa St Le Tr TR Bi Fe Cr De Co 3"},  // 5 long
  };
  for (const auto& c : cases) {
    const RecordingSurface s = Paint(*BarModeSong({c.note}));
    const auto boxes =
        s.Calls([](const GpiCall& b) { return b.op == GpiOp::Box && b.roundWidth == 6; });
    ASSERT_EQ(boxes.size(), 1u) << c.label;
    EXPECT_EQ(boxes[0].color, c.color) << c.label;
    EXPECT_EQ(boxes[0].roundHeight, 6);
    EXPECT_EQ(boxes[0].points, (std::vector<GpiPoint>{{c.left, 26}, {c.right, 34}})) << c.label;
    const auto labels = s.Calls(
        [](const GpiCall& t) { return t.op == GpiOp::CharStringAt && t.points[0].y == 28; });
    if (c.label.empty()) {
      EXPECT_TRUE(labels.empty());
      continue;
    }
    ASSERT_EQ(labels.size(), 1u) << c.label;
    EXPECT_EQ(labels[0].text, c.label);
    EXPECT_EQ(labels[0].points[0].x, c.left - 2);
    EXPECT_EQ(labels[0].color, ClrBlack);
    EXPECT_EQ(labels[0].boxWidth, MakeFixed(12));
  }
}

TEST(BarView, ABarOfLengthZeroIsDrawnAsIfItWereAWholeBar) {
  // Numerator 0: length 0, no beats; 480 pixels over 64 64ths.
  const RecordingSurface s = Paint(*BarModeSong({{32, 8, 60}}, {0, 4}));
  const auto boxes =
      s.Calls([](const GpiCall& b) { return b.op == GpiOp::Box && b.roundWidth == 6; });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].points, (std::vector<GpiPoint>{{326, 26}, {384, 34}}));
  EXPECT_EQ(VerticalLinesX(s, ClrDarkGray), (std::set<int>{84}));
}

TEST(BarView, TheCursorIsARedDoubleFrame) {
  auto song = BarModeSong();
  song->cursorPos = 16;
  song->noteLength = 8;
  const auto frames = BoxesOf(Paint(*song), DroOutline, ClrRed);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].points, (std::vector<GpiPoint>{{245, 26}, {326, 34}}));
  EXPECT_EQ(frames[1].points, (std::vector<GpiPoint>{{246, 27}, {324, 33}}));
}

TEST(BarView, TheLyricStripShowsEachEntrysFirstVerse) {
  auto song = BarModeSong();
  Bar& bar = *song->tracks[0].bars[0];
  LyricEntry sung = NewLyricEntry();
  sung.position = 8;
  sung.verses[0] = Cp850String::FromUtf8("Grüß");
  sung.verses[1] = Cp850String::FromUtf8("zwei");
  LyricEntry silent = NewLyricEntry();
  silent.position = 24;
  silent.verses[1] = Cp850String::FromUtf8("nur zweite");
  bar.lyrics = {sung, silent};

  const RecordingSurface s = Paint(*song);
  const auto texts = s.Calls(
      [](const GpiCall& t) { return t.op == GpiOp::CharStringAt && t.points[0].y > NoteTopY; });
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Grüß");
  EXPECT_EQ(texts[0].points[0], (GpiPoint{167, NoteTopY + 9}));
}

TEST(BarView, WithoutItsBarTheViewShowsOnlyTheEmptyStrips) {
  auto song = BarModeSong({{0, 16, 60}});
  LyricEntry e = NewLyricEntry();
  e.verses[0] = Cp850String::FromUtf8("la");
  song->tracks[0].bars[0]->lyrics.push_back(e);
  song->cursorBar = 1;  // an undo took the bar away
  const RecordingSurface s = Paint(*song);

  EXPECT_EQ(s.Texts("C5").size(), 1u);                     // the keyboard
  EXPECT_EQ(BoxesOf(s, DroFill, ClrPaleGray).size(), 2u);  // note area and lyric strip
  EXPECT_TRUE(s.Calls([](const GpiCall& c) { return c.roundWidth == 6; }).empty());
  EXPECT_TRUE(BoxesOf(s, DroOutline, ClrRed).empty());
  EXPECT_TRUE(s.Texts("la").empty());
  EXPECT_TRUE(PitchLinesY(s, ClrDarkGray).empty());
  EXPECT_EQ(VerticalLinesX(s, ClrDarkGray), (std::set<int>{84}));
}

TEST(BarView, ASmallUpdateRectangleDrawsOnlyTheKeysAndLinesInIt) {
  auto song = BarModeSong();
  // The cell of pitch 60 as a cursor move invalidates it, keys included.
  const RecordingSurface cell = Paint(*song, {0, 18, 200, 42});
  std::set<std::string> labels;
  for (const GpiCall& t : cell.Calls(GpiOp::CharStringAt)) labels.insert(t.text);
  // Keys count as reaching it from 20 pixels below to 20 above.
  EXPECT_EQ(labels, (std::set<std::string>{"H4", "C5", "D5", "E5"}));
  EXPECT_EQ(PitchLinesY(cell, ClrDarkGray), (std::set<int>{30, 40}));
  EXPECT_EQ(VerticalLinesX(cell, ClrDarkGray), (std::set<int>{84, 85}));

  // Right of the keyboard: no keys at all, and only the beat line inside it.
  const RecordingSurface right = Paint(*song, {240, 0, 300, Top});
  EXPECT_TRUE(right.Calls(GpiOp::CharStringAt).empty());
  EXPECT_TRUE(BoxesOf(right, DroFill, ClrWhite).empty());
  EXPECT_EQ(VerticalLinesX(right, ClrDarkGray), (std::set<int>{84, 245}));
}

}  // namespace
}  // namespace quavel::test
