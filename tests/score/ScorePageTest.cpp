#include "model/SongFile.h"
#include "tests/score/ScoreDrawTestSupport.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

// Pitches of the steps used below (pitch 48 sounds as key 60 and is step 35).
constexpr int StepC35 = 48;

// The width of a drawn text in the recording surface's text model, with its character box.
int32_t WidthOf(const GpiCall& text) {
  RecordingSurface measure;
  measure.GpiSetCharBox(text.boxWidth, text.boxHeight);
  return measure.GpiQueryTextBox(text.text)[TxtboxTopRight].x;
}

TEST(ScorePage, StaffClefAndKeySignaturePositions) {
  struct Case {
    int key, clef;
    char clefGlyph;
    float clefBaseline;
    char sign;
    std::vector<int> positions;  // half spaces below the top line, shift included
    float notesLeft;
  };
  const Case cases[] = {
      {3, 0, '0', 4.0f, '5', {1, 4, 0}, 10.0f + 8.25f + 5.4f},
      {9, 2, '1', 4.0f, '7', {7, 4, 8}, 10.0f + 8.25f + 5.4f},
      {11, 7, '2', 3.0f, '7', {4}, 10.0f + 8.25f + 1.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto page = DrawSong([&](Song& song) {
      song.info.key = static_cast<int16_t>(c.key);
      song.tracks[0].clef = static_cast<uint8_t>(c.clef);
      AddBar(song, 0, {{0, 64, StepC35}});
    });
    EXPECT_FLOAT_EQ(page->values().notesLeft, c.notesLeft);
    EXPECT_FLOAT_EQ(page->values().noteAreaWidth, 210.0f - c.notesLeft - 15.0f);
    // The staff: an outline from the left margin to the right one, and three inner lines.
    const auto boxes = page->surface.Calls(
        [](const GpiCall& call) { return call.op == GpiOp::Box && call.value == DroOutline; });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].points[0], page->At(10.0f, T));
    EXPECT_EQ(boxes[0].points[1], page->At(195.0f, T + H));
    for (int i = 1; i <= 3; ++i) {
      const GpiPoint left = page->At(10.0f, T + static_cast<float>(i) * L);
      EXPECT_EQ(page->surface
                    .Calls([&](const GpiCall& call) {
                      return call.op == GpiOp::Line && call.points[0] == left &&
                             call.points[1] == page->At(195.0f, T + static_cast<float>(i) * L);
                    })
                    .size(),
                1u);
    }
    const auto clef = page->Glyphs(std::string(1, c.clefGlyph));
    ASSERT_EQ(clef.size(), 1u);
    EXPECT_EQ(clef[0].points[0], page->At(11.0f, T + c.clefBaseline * L));
    EXPECT_EQ(clef[0].boxHeight, FixedFromFloat(H * 1.10909f * 10.0f + 0.5f));
    const auto signs = page->Glyphs(std::string(1, c.sign));
    ASSERT_EQ(signs.size(), c.positions.size());
    for (size_t i = 0; i < signs.size(); ++i) {
      ExpectNear(signs[i].points[0], page->At(15.0f + 1.8f * static_cast<float>(i),
                                              T + static_cast<float>(c.positions[i]) * Half));
    }
  }
}

TEST(ScorePage, PageNumbersTitleAndBarNumbers) {
  // Enough bars of four quarters for three pages.
  auto build = [](Song& song) {
    song.settings.showTitle = 1;
    song.settings.showSubtitle = 1;
    for (int b = 0; b < 250; ++b) {
      AddBar(song, 0, {{48, 16, StepC35}, {32, 16, StepC35}, {16, 16, StepC35}, {0, 16, StepC35}});
    }
  };
  auto first = DrawSong(build, 1);
  ASSERT_GE(first->values().pageCount, 3);
  EXPECT_TRUE(first->Words("1").empty() ||
              first->Words("1")[0].points[0].y != first->At(10.0f, 10.0f).y);
  // The title is centred: its middle on the middle of the page.
  const auto title = first->Words(first->settings().title.ToUtf8());
  ASSERT_EQ(title.size(), 1u);
  const int32_t width = WidthOf(title[0]);
  EXPECT_NEAR(title[0].points[0].x + width / 2, first->At(105.0f, 20.0f).x, 1);
  EXPECT_EQ(title[0].points[0].y, first->At(105.0f, 20.0f).y);
  EXPECT_EQ(title[0].boxHeight, FixedFromFloat(8.0f * 10.0f + 0.5f));

  auto second = DrawSong(build, 2);
  const auto two = second->Words("2");
  ASSERT_FALSE(two.empty());
  // An even page numbers at the left margin; where the first system's bar number stands
  // beside it there, the number moves to the middle of the sheet.
  EXPECT_EQ(two[0].points[0].y, second->At(10.0f, 10.0f).y);
  EXPECT_NEAR(two[0].points[0].x + WidthOf(two[0]) / 2, second->At(105.0f, 10.0f).x, 1);
  auto third = DrawSong(build, 3);
  const auto three = third->Words("3");
  ASSERT_FALSE(three.empty());
  EXPECT_EQ(three[0].points[0].x + WidthOf(three[0]), third->At(195.0f, 10.0f).x);
  EXPECT_TRUE(third->Words(third->settings().title.ToUtf8()).empty());
}

TEST(ScorePage, OneBarNumberAtTheStartOfEverySystem) {
  auto page = DrawSong([](Song& song) {
    for (int b = 0; b < 30; ++b) AddBar(song, 0, {{16, 16, StepC35}, {0, 16, StepC35}});
  });
  // Bar numbers, not the page number at the top of the sheet.
  const int32_t pageNumberY = page->At(0, 10.0f).y;
  auto barNumbers = [&](int n) {
    int count = 0;
    for (const GpiCall& call : page->Words(std::to_string(n)))
      count += call.points[0].y != pageNumberY;
    return count;
  };
  const ScoreLayout* layout = LayoutOf(*page->song);
  int systemsOnPage = 0;
  for (const ScoreSystem& system : layout->systems) {
    if (system.page != 1) continue;
    ++systemsOnPage;
    EXPECT_EQ(barNumbers(system.firstColumn + 1), 1);
  }
  EXPECT_GT(systemsOnPage, 1);
  EXPECT_EQ(barNumbers(2), 0);
}

// The final double bar runs through the bracketed staves in the ink colour, and what follows
// is drawn in ink as well.
TEST(ScorePage, EverythingOnAPrintedPageIsInk) {
  const int32_t ink = 0x800000;
  auto page = DrawSong([&](Song& song) {
    song.settings.inkColor = StoredColor{0, 0, 0x80, 0};
    song.settings.showTitle = 1;
    AddBar(song, 0, {{0, 32, StepC35}});
    AddBar(song, 1, {{0, 64, 40}});
    song.settings.brackets.push_back(Bracket{0, 1, 0});
  });
  const LayoutValues& s = page->values();
  ASSERT_EQ(s.staffCount, 2);
  for (const GpiCall& call : page->surface.calls()) {
    if (call.op == GpiOp::SetColor) {
      EXPECT_EQ(call.value, ink);
    }
    if (call.op == GpiOp::Line || call.op == GpiOp::Box || call.op == GpiOp::FillPath ||
        call.op == GpiOp::CharStringAt || call.op == GpiOp::FullArc) {
      EXPECT_EQ(call.color, ink);
    }
  }
  // The thick line of the final bar reaches from the top staff's top line to the bottom
  // staff's bottom line where the bracket joins them.
  const float top = 15.0f + 30.0f;
  const float bottom = top + s.staffTop[1] + s.staffHeight[1];
  const auto throughBracket = page->surface.Calls([&](const GpiCall& call) {
    return call.op == GpiOp::Box && call.value == DroFill &&
           call.points[0].y == page->At(0, top).y && call.points[1].y == page->At(0, bottom).y;
  });
  EXPECT_EQ(throughBracket.size(), 1u);
  // The hooks of the square bracket.
  EXPECT_EQ(page->Glyphs("\"").size(), 1u);
  EXPECT_EQ(page->Glyphs("!").size(), 1u);
}

TEST(ScorePage, BracketsOutsideTheStavesAreLeftOut) {
  auto page = DrawSong([](Song& song) {
    AddBar(song, 0, {{0, 64, StepC35}});
    AddBar(song, 1, {{0, 64, StepC35}});
    song.settings.brackets.push_back(Bracket{1, 0, 0});   // first after last
    song.settings.brackets.push_back(Bracket{-1, 1, 1});  // negative
    song.settings.brackets.push_back(Bracket{0, 2, 0});   // staff 2 does not exist
    song.settings.barNumberInterval = 0;
    song.settings.barNumbersAtLineStart = 0;
  });
  EXPECT_TRUE(page->Glyphs("\"").empty());
  EXPECT_TRUE(page->Glyphs("#").empty());
}

TEST(ScorePage, BraceStretchesOverItsStaves) {
  auto page = DrawSong([](Song& song) {
    AddBar(song, 0, {{0, 64, StepC35}});
    AddBar(song, 1, {{0, 64, StepC35}});
    song.settings.brackets.push_back(Bracket{0, 1, 1});
  });
  const auto brace = page->Glyphs("#");
  ASSERT_EQ(brace.size(), 1u);
  const float h = 5.5f + 8.7f + 5.5f;
  EXPECT_EQ(brace[0].boxWidth, FixedFromFloat(h * 10.0f * 0.5f + 0.5f));
  EXPECT_EQ(brace[0].boxHeight, FixedFromFloat(h * 10.0f * 1.05f + 0.5f));
  const LayoutValues& s = page->values();
  EXPECT_EQ(brace[0].points[0], page->At(9.0f - h * 0.08f, T + s.staffTop[1] + 5.5f));
}

TEST(ScorePage, ScreenPageHasGreyAreaSheetAndShadow) {
  auto song = NewTestSong();
  AddBar(*song, 0, {{0, 64, StepC35}});
  ASSERT_TRUE(BuildScoreLayout(*song));
  RecordingSurface surface;
  ScoreTarget target;
  target.clientTop = 1000;
  DrawScorePage(*song, surface, GpiRect{0, 0, 800, 1000}, target);
  const auto boxes = surface.Calls(GpiOp::Box);
  ASSERT_GE(boxes.size(), 5u);
  EXPECT_EQ(boxes[0].color, 0xC0C0C0);
  EXPECT_EQ(boxes[0].points[1], (GpiPoint{799, 999}));
  const GpiPoint corner = MapPoint(target, 0, 0);
  const GpiPoint far = MapPoint(target, 210.0f, 297.0f);
  EXPECT_EQ(boxes[1].color, 0xFFFFFF);
  EXPECT_EQ(boxes[1].points[0], corner);
  EXPECT_EQ(boxes[1].points[1], far);
  EXPECT_EQ(boxes[2].value, DroOutline);
  EXPECT_EQ(boxes[3].color, 0);
  EXPECT_EQ(boxes[3].points[1], (GpiPoint{far.x + 10, far.y - 10}));
  EXPECT_EQ(boxes[4].points[0], (GpiPoint{far.x, corner.y - 10}));
  // The fonts of the page are made and released again.
  EXPECT_EQ(surface.FaceOf(53), "Quavel Classic Normal");
  EXPECT_EQ(surface.FaceOf(54), "Times New Roman");
  EXPECT_EQ(surface.FaceOf(55), "Times New Roman Bold Italic");
  EXPECT_EQ(surface.Calls(GpiOp::DeleteSetId).size(), 3u);
}

}  // namespace
}  // namespace quavel::test

namespace quavel::test {
namespace {

class RecordingCaret final : public PageTextCaret {
 public:
  void DestroyCaret() override { ++destroyed; }
  void CreateCaret(GpiPoint point, int32_t width, int32_t height) override {
    created.push_back({point, width, height});
  }
  struct Made {
    GpiPoint point;
    int32_t width, height;
  };
  int destroyed = 0;
  std::vector<Made> created;
};

// Free texts belong to their page; on screen they have a frame in the background colour and
// the one being edited gets the caret; on paper they stand alone.
TEST(ScorePage, PageTextsOnTheirOwnPage) {
  auto song = NewTestSong();
  AddBar(*song, 0, {{0, 64, 48}});
  PageText& text = song->pageTexts.AddPageText(2, 50.0f, 100.0f);
  text.text = Cp850String::FromUtf8("Coda");
  text.active = 1;
  text.caret = 2;
  StoredLayoutValues(*song).pageCount = 2;
  ASSERT_TRUE(BuildScoreLayout(*song));
  RecordingCaret caret;

  for (int page : {1, 2}) {
    song->settings.currentPage = page;
    ScoreTarget screen = ScreenTarget(*song, 1000);
    screen.caret = &caret;
    RecordingSurface surface;
    DrawScorePage(*song, surface, GpiRect{0, 0, 800, 1000}, screen);
    const auto drawn = surface.Texts("Coda");
    if (page == 1) {
      EXPECT_TRUE(drawn.empty());
      continue;
    }
    ASSERT_EQ(drawn.size(), 1u);
    const GpiPoint p = MapPoint(screen, 50.0f, 100.0f);
    EXPECT_EQ(drawn[0].points[0], p);
    EXPECT_EQ(drawn[0].boxHeight, FixedFromFloat(3.5f * 3.2f + 0.5f));
    // The drawing leaves the width alone: the commands that make and edit a text measure it.
    EXPECT_EQ(text.width, -1.0f);
    RecordingSurface measure;
    measure.GpiSetCharBox(drawn[0].boxWidth, drawn[0].boxHeight);
    const auto frames = surface.Calls([&](const GpiCall& c) {
      return c.op == GpiOp::Box && c.points[0] == GpiPoint{p.x - 2, p.y - 2};
    });
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].value, DroOutline);
    EXPECT_EQ(frames[1].value, DroFill);
    EXPECT_EQ(frames[1].color, 0xC0C0C0);
    EXPECT_EQ(drawn[0].color, 0);  // back to ink for the text itself
    ASSERT_EQ(caret.created.size(), 1u);
    EXPECT_EQ(caret.created[0].point.x, p.x + measure.GpiQueryTextBox("Co")[TxtboxTopRight].x);
    EXPECT_EQ(caret.created[0].height, 12);
  }
  EXPECT_EQ(caret.destroyed, 2);

  // Printed: no frame, no caret.
  const ScoreTarget printer = PrinterTarget(2, 10.0f, 3000);
  RecordingSurface paper;
  DrawScorePage(*song, paper, GpiRect{0, 0, 2100, 3000}, printer);
  ASSERT_EQ(paper.Texts("Coda").size(), 1u);
  EXPECT_TRUE(paper
                  .Calls([](const GpiCall& c) {
                    return c.op == GpiOp::Box && c.value == DroFill && c.color == 0xC0C0C0;
                  })
                  .empty());
  EXPECT_EQ(caret.created.size(), 1u);
  EXPECT_EQ(text.width, -1.0f);
}

}  // namespace
}  // namespace quavel::test

namespace quavel::test {
namespace {

// A print job draws its own page at its own scale while the window shows another one: the
// drawing reads neither the shown page nor the zoom from the song, and changes nothing in it.
TEST(ScorePage, DrawingReadsItsTargetAndLeavesTheSongAlone) {
  auto song = NewTestSong();
  for (int b = 0; b < 250; ++b) AddBar(*song, 0, {{32, 32, 52}, {16, 16, 50}, {0, 16, 48}});
  song->pageTexts.AddPageText(1, 40.0f, 60.0f);
  ASSERT_TRUE(BuildScoreLayout(*song));
  ASSERT_GE(LayoutValuesOf(*song).pageCount, 2);
  song->settings.currentPage = 2;
  song->settings.zoom = 5.0f;
  const std::string before = EncodeSongFile(*song);

  RecordingSurface paper;
  DrawScorePage(*song, paper, GpiRect{0, 0, 2100, 3000}, PrinterTarget(1, 10.0f, 3000));
  RecordingSurface window;
  const ScoreTarget screen = ScreenTarget(*song, 1000);
  DrawScorePage(*song, window, GpiRect{0, 0, 800, 1000}, screen);

  EXPECT_EQ(EncodeSongFile(*song), before);
  EXPECT_EQ(song->pageTexts.FindTextPage(1)->texts.front().width, -1.0f);
  // Page 1 has the text on paper; page 2 in the window does not, and is drawn at the zoom.
  EXPECT_EQ(paper.Texts("Text").size(), 1u);
  EXPECT_TRUE(window.Texts("Text").empty());
  ASSERT_FALSE(window.Texts("2").empty());
  EXPECT_EQ(window.Texts("2")[0].boxHeight, FixedFromFloat(3.5f * 5.0f + 0.5f));
}

// Song texts are code page 850; every surface gets them as UTF-8.
TEST(ScorePage, SongTextsReachTheSurfaceAsUtf8) {
  auto page = DrawSong([](Song& song) {
    song.settings.showTitle = 1;
    song.settings.title = Cp850String::FromBytes("Gr\x81\xe1 Gott");
    song.tracks[0].showLabel = 1;
    song.tracks[0].name = Cp850String::FromBytes("Fl\x94te");
    Bar& bar = AddBar(song, 0, {{0, 64, 48}});
    LyricEntry entry = NewLyricEntry();
    entry.verses[0] = Cp850String::FromBytes("s\x84ng");
    LinkAtHead(bar.lyrics, std::move(entry));
  });
  EXPECT_EQ(page->Words("Grüß Gott").size(), 1u);
  EXPECT_EQ(page->Words("Flöte").size(), 1u);
  EXPECT_EQ(page->Words("säng").size(), 1u);
}

}  // namespace
}  // namespace quavel::test
