// The main client's three strips on their own: the button bar above, a plain widget where the
// document area would be, and the status line below, with the bubble. The bar's commands are
// recorded instead of carried out.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <vector>

#include "shell/Bubble.h"
#include "shell/ButtonBar.h"
#include "shell/StatusLine.h"
#include "surface/DrawingSurface.h"

namespace quavel::test {

class StripsTest : public ::testing::Test {
 protected:
  static constexpr int W = 640, H = 400;

  void SetUp() override {
    client.resize(W, H);
    bubble = new Bubble(&client);
    bar = new ButtonBar([this](int command) { commands.push_back(command); }, *bubble, &client);
    documents = new QWidget(&client);
    status = new StatusLine(*bubble, *bar, &client);
    bar->setGeometry(0, 0, W, ButtonBar::Height);
    documents->setGeometry(0, ButtonBar::Height, W, H - 58);
    status->setGeometry(0, H - StatusLine::Height, W, StatusLine::Height);
    client.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&client));
  }

  // Mouse buttons through the window, as the window system delivers them: to the widget under
  // the pointer, or while a button is held, to the widget that had the press.
  void Press(QWidget* over, Qt::MouseButton button, QPoint pos) {
    QTest::mousePress(client.windowHandle(), button, {}, over->mapTo(&client, pos));
  }
  void Release(QWidget* over, Qt::MouseButton button, QPoint pos) {
    QTest::mouseRelease(client.windowHandle(), button, {}, over->mapTo(&client, pos));
  }

  // A widget position of a point of the bar or the status line (y counted upwards).
  static QPoint BarPos(GpiPoint p) { return {p.x, ButtonBar::Height - 1 - p.y}; }
  static QPoint StatusPos(GpiPoint p) { return {p.x, StatusLine::Height - 1 - p.y}; }
  // A bubble shown with its lower left corner at (x, y) of the main client: 150 × 50, or larger
  // where its text needs more room.
  void ExpectBubbleAt(int x, int y) const {
    const QRect r = bubble->geometry();
    EXPECT_EQ(r.left(), x);
    EXPECT_EQ(H - 1 - r.bottom(), y);
    EXPECT_GE(r.width(), Bubble::ShownWidth);
    EXPECT_GE(r.height(), Bubble::ShownHeight);
  }
  bool BubbleHidden() const { return bubble->x() == 3000; }
  int PressedButton() const {
    for (int i = 0; i < BarButtonCount; ++i)
      if (bar->buttons()[i].pressed) return i;
    return -1;
  }

  QWidget client;
  Bubble* bubble = nullptr;
  ButtonBar* bar = nullptr;
  QWidget* documents = nullptr;
  StatusLine* status = nullptr;
  std::vector<int> commands;
};

}  // namespace quavel::test
