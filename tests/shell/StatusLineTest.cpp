// The status line: repaints only for changed texts, the bouncing ball stepped by its timer, the
// bubble on the second button and the bar's buttons raised by a release over it.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimerEvent>
#include <string>
#include <utility>
#include <vector>

#include "surface/RecordingSurface.h"
#include "tests/shell/StripsFixture.h"

namespace quavel::test {
namespace {

using StatusLineTest = StripsTest;

// Counts the paint events of a widget that reach a given area.
class PaintCounter final : public QObject {
 public:
  PaintCounter(QWidget& widget, QRect area) : area_(area) { widget.installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint &&
        static_cast<QPaintEvent*>(event)->region().intersects(area_))
      ++count;
    return false;
  }

 private:
  QRect area_;
};

TEST_F(StatusLineTest, OnlyAChangedTextRepaintsItsField) {
  const struct {
    const char* text;
    int repaints;
  } cases[] = {{"Spur 0", 0}, {"Spur 3", 1}, {"Spur 3", 0}, {"", 1}, {"", 0}};
  QCoreApplication::processEvents();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PaintCounter counter(*status, status->FieldTextRect(0));
    status->SetStatusField(0, c.text);
    QCoreApplication::processEvents();
    EXPECT_EQ(status->field(0), c.text);
    EXPECT_EQ(counter.count, c.repaints);
  }
}

// The ball's outline box after each tick of the animation timer: it falls from the top, is
// squashed at the bottom, rises and is back at the top after ten ticks.
TEST_F(StatusLineTest, BallBouncesAndIsBackAtTheTopAfterTenTicks) {
  using Place = std::pair<int, int>;  // bottom and height
  const std::vector<Place> expected = {{15, 3}, {13, 3}, {10, 3}, {7, 3},  {5, 2}, {6, 4},
                                       {8, 3},  {11, 3}, {13, 3}, {15, 3}, {15, 3}};
  auto ball = [this]() -> std::vector<GpiCall> {
    RecordingSurface s;
    status->Paint(s, {0, 0, W, StatusLine::Height});
    return s.Calls([](const GpiCall& c) { return c.op == GpiOp::Box && c.roundWidth == 2; });
  };
  EXPECT_TRUE(ball().empty()) << "no ball before the first tick";
  std::vector<Place> seen;
  for (size_t tick = 0; tick < expected.size(); ++tick) {
    QTimerEvent timer(status->animationTimer());
    QCoreApplication::sendEvent(status, &timer);
    const std::vector<GpiCall> boxes = ball();
    ASSERT_EQ(boxes.size(), 1u);
    const GpiCall& box = boxes[0];
    EXPECT_EQ(box.value, DroOutline);
    EXPECT_EQ(box.color, ClrBlack);
    EXPECT_EQ(box.roundHeight, 2);
    EXPECT_EQ(box.points[0].x, W - 15);
    EXPECT_EQ(box.points[1].x, W - 12);
    seen.push_back({box.points[0].y, box.points[1].y - box.points[0].y});
  }
  EXPECT_EQ(seen, expected);
}

TEST_F(StatusLineTest, SecondButtonShowsItsBubbleLowDown) {
  Press(status, Qt::RightButton, StatusPos({100, 12}));
  EXPECT_EQ(bubble->text(), "Statuszeile:°Hier werden wichtige°Infos angezeigt");
  ExpectBubbleAt(100, 5);
  Release(status, Qt::RightButton, StatusPos({100, 12}));
  EXPECT_TRUE(BubbleHidden());
}

TEST_F(StatusLineTest, FirstButtonReleaseRaisesThePressedButtonOfTheBar) {
  QMouseEvent press(QEvent::MouseButtonPress, BarPos({12, 15}), bar->mapToGlobal(BarPos({12, 15})),
                    Qt::LeftButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(bar, &press);
  ASSERT_EQ(PressedButton(), 0);
  Press(status, Qt::LeftButton, StatusPos({12, 15}));
  Release(status, Qt::LeftButton, StatusPos({12, 15}));
  EXPECT_EQ(PressedButton(), -1);
  EXPECT_TRUE(commands.empty());
}

}  // namespace
}  // namespace quavel::test
