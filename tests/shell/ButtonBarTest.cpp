// The button bar driven with the mouse as a user would: which releases send a command, which
// only raise the button, the bubble on the second button, and how the bar is drawn.
#include <gtest/gtest.h>

#include <QFile>
#include <QSvgRenderer>
#include <optional>
#include <string>
#include <vector>

#include "surface/RecordingSurface.h"
#include "tests/shell/StripsFixture.h"

namespace quavel::test {
namespace {

using ButtonBarTest = StripsTest;

// Each case presses the left button at a point of the bar and lets it come up either on the bar or
// over the document area. What counts is where it comes up: the press at x 62 hits no button, yet
// the release at x 100 falls in button 3 (x 95 to 119) and sends 1006.
TEST_F(ButtonBarTest, ReleaseOverAButtonSendsItsCommandWhereverThePressBegan) {
  struct Case {
    const char* what;
    // In bar coordinates, where y counts upwards from the bottom edge; BarPos turns them into a
    // mouse position.
    GpiPoint press;
    // Where the first button comes up: a point of the bar, or a point of the document area.
    std::optional<GpiPoint> releaseOnBar;
    // An empty list means that the release only raises the button.
    std::vector<int> sent;
  };
  // Holds no point, which sends the release to the document area in the loop below.
  const std::optional<GpiPoint> overDocuments;
  const Case cases[] = {
      {"pressed and released on button 0", {12, 15}, GpiPoint{12, 15}, {1001}},
      {"pressed on button 0, released over the document area", {12, 15}, overDocuments, {}},
      {"pressed beside the buttons, released on button 3", {62, 15}, GpiPoint{100, 15}, {1006}},
      {"pressed on button 0, released on button 1", {12, 15}, GpiPoint{40, 15}, {1002}},
      {"pressed on button 0, released between buttons", {12, 15}, GpiPoint{32, 15}, {}},
      {"left and right edges belong to the button", {5, 15}, GpiPoint{29, 15}, {1001}},
      {"bottom and top edges belong to the button", {12, 3}, GpiPoint{12, 27}, {1001}},
      {"just right of button 0", {30, 15}, GpiPoint{30, 15}, {}},
      {"just below the buttons", {12, 2}, GpiPoint{12, 2}, {}},
      {"just above the buttons", {12, 28}, GpiPoint{12, 28}, {}},
      {"the last button", {479, 15}, GpiPoint{479, 15}, {1019}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list is shared by all cases, so what an earlier one sent must go first.
    commands.clear();
    Press(bar, Qt::LeftButton, BarPos(c.press));
    if (c.releaseOnBar)
      Release(bar, Qt::LeftButton, BarPos(*c.releaseOnBar));
    else
      Release(documents, Qt::LeftButton, {12, 100});
    EXPECT_EQ(commands, c.sent);
    EXPECT_EQ(PressedButton(), -1) << "every button is raised again";
  }
}

// Button 0 takes x 5 to 29 and y 3 to 27, edges included, so 4, 30, 2 and 28 each miss by one. The
// last button begins at 455 and ends at 479, which is why 480 presses nothing.
TEST_F(ButtonBarTest, PressingMarksOnlyTheButtonUnderThePointer) {
  const struct {
    GpiPoint at;
    int pressed;
  } cases[] = {{{5, 15}, 0},  {{29, 15}, 0},   {{4, 15}, -1},  {{30, 15}, -1},
               {{12, 3}, 0},  {{12, 2}, -1},   {{12, 27}, 0},  {{12, 28}, -1},
               {{95, 10}, 3}, {{455, 20}, 14}, {{480, 20}, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
    Press(bar, Qt::LeftButton, BarPos(c.at));
    EXPECT_EQ(PressedButton(), c.pressed);
    // Coming up away from the bar raises the button without a command, so the next case starts
    // with none pressed.
    Release(documents, Qt::LeftButton, {12, 100});
  }
}

// The first three points lie on buttons and give their own texts. x 32 lies in the gap between
// buttons 0 and 1, and y 1 below the buttons; both give the text of the bar as a whole.
TEST_F(ButtonBarTest, SecondButtonShowsTheBubbleAndItsReleaseHidesIt) {
  const struct {
    GpiPoint at;
    const char* text;
  } cases[] = {
      {{12, 15}, "Neue Datei anlegen"},
      {{170, 20}, "letzte Aktion°widerrufen"},
      {{400, 5}, "Options-Dialog für°den aktuellen Modus°aufrufen"},
      {{32, 15}, "SpeedBar für die°schnelle°Befehlseingabe"},
      {{12, 1}, "SpeedBar für die°schnelle°Befehlseingabe"},
  };
  EXPECT_TRUE(BubbleHidden());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Press(bar, Qt::RightButton, BarPos(c.at));
    EXPECT_EQ(bubble->text(), c.text);
    // The bubble follows the x of the press, but its height is the same for y 1 and y 20.
    ExpectBubbleAt(c.at.x, H - 55);
    EXPECT_TRUE(bubble->isVisible());
    // Released over the document area: Qt hands it to the bar, which had the press.
    Release(documents, Qt::RightButton, {c.at.x, 100});
    EXPECT_TRUE(BubbleHidden());
  }
  // The list is not cleared between the cases, so this covers every press and release above.
  EXPECT_TRUE(commands.empty());
}

// The Line calls of a paint whose ends both lie within x0..x1, as "colour from-to".
std::vector<std::string> LinesWithin(const RecordingSurface& s, int x0, int x1) {
  std::vector<std::string> lines;
  for (const GpiCall& c : s.Calls(GpiOp::Line)) {
    const GpiPoint a = c.points[0], b = c.points[1];
    // Both ends must lie inside: for x 5 to 29 this drops the bar's own long edges, such as 0,29
    // to 639,29.
    if (a.x < x0 || a.x > x1 || b.x < x0 || b.x > x1) continue;
    // Any further colour becomes "other", so that it fails the comparison instead of being left
    // out.
    const char* colour = c.color == ClrWhite ? "white" : c.color == ClrDarkGray ? "grey" : "other";
    lines.push_back(std::string(colour) + " " + std::to_string(a.x) + "," + std::to_string(a.y) +
                    "-" + std::to_string(b.x) + "," + std::to_string(b.y));
  }
  return lines;
}

// Pressing moves the picture 3 to the right and 2 down, from 5,4 to 8,2. The white left and top
// edges turn grey and get a second grey line inside them, while the right and bottom edges are no
// longer drawn.
TEST_F(ButtonBarTest, ButtonsAreDrawnRaisedOrPressed) {
  struct Case {
    bool pressed;
    GpiPoint pictureFrom, pictureTo;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {false,
       {5, 4},
       {29, 28},
       {"white 6,4-6,26", "white 6,26-28,26", "grey 28,26-28,4", "grey 28,4-6,4"}},
      {true,
       {8, 2},
       {32, 26},
       {"grey 6,4-6,26", "grey 6,26-28,26", "grey 7,4-7,25", "grey 7,25-28,25"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressed ? "pressed" : "raised");
    // The button is held down during the paint and let go only at the end of the case.
    if (c.pressed) Press(bar, Qt::LeftButton, BarPos({12, 15}));
    RecordingSurface s;
    bar->Paint(s, {0, 0, W, ButtonBar::Height});
    const std::vector<GpiCall> pictures = s.Calls(GpiOp::BitBlt);
    ASSERT_EQ(pictures.size(), 15u);
    EXPECT_EQ(pictures[0].points[0], c.pictureFrom);
    EXPECT_EQ(pictures[0].points[1], c.pictureTo);
    // The order of the lines counts too, as the lists are compared element by element.
    EXPECT_EQ(LinesWithin(s, 5, 29), c.lines);
    const std::vector<GpiCall> outlines = s.Calls([](const GpiCall& call) {
      return call.op == GpiOp::Box && call.value == DroOutline && call.color == ClrBlack;
    });
    ASSERT_EQ(outlines.size(), 15u);
    // The black outline stays in place in both states; only the picture and the edges change.
    EXPECT_EQ(outlines[0].points[0], (GpiPoint{5, 3}));
    EXPECT_EQ(outlines[0].points[1], (GpiPoint{29, 27}));
    if (c.pressed) Release(documents, Qt::LeftButton, {12, 100});
  }
}

TEST_F(ButtonBarTest, BarBevelAndPicturesSitWhereTheTableSays) {
  RecordingSurface s;
  bar->Paint(s, {0, 0, W, ButtonBar::Height});
  // The update area is filled pale grey first.
  const GpiCall fill = s.Calls(GpiOp::Box).front();
  EXPECT_EQ(fill.color, ClrPaleGray);
  EXPECT_EQ(fill.points[0], (GpiPoint{0, 0}));
  EXPECT_EQ(fill.points[1], (GpiPoint{W - 1, 29}));
  // The bottom line ends at x 1, which leaves the corner at 0,0 to the white left edge.
  const std::vector<std::string> bevel = {"white 0,0-0,29", "white 0,29-639,29",
                                          "grey 639,29-639,0", "grey 639,0-1,0"};
  const std::vector<std::string> lines = LinesWithin(s, 0, W - 1);
  // Must hold before the first four lines are taken out below.
  ASSERT_GE(lines.size(), bevel.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), bevel);
  // Left edges of the buttons: 30 apart within a group, 35 where a new group begins, as from 95 to
  // 130.
  const int xs[] = {5, 35, 65, 95, 130, 165, 200, 230, 260, 295, 325, 355, 390, 420, 455};
  const std::vector<GpiCall> pictures = s.Calls(GpiOp::BitBlt);
  ASSERT_EQ(pictures.size(), 15u);
  for (size_t i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE(pictures[i].text);
    EXPECT_EQ(pictures[i].points[0], (GpiPoint{xs[i], 4}));
    EXPECT_EQ(pictures[i].points[1], (GpiPoint{xs[i] + 24, 28}));
    // Every picture is a drawable SVG built into the program, and no two are the same.
    QFile file(QString::fromStdString(pictures[i].text));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QSvgRenderer(file.readAll()).isValid());
    // Comparing with the earlier pictures alone meets each pair once.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(pictures[i].text, pictures[j].text);
  }
}

}  // namespace
}  // namespace quavel::test
