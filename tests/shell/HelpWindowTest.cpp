// The help window: panels, index and contents, the fallback for unknown panels, Back and Forward,
// and following a link.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <string>

#include "resources/help/HelpPages.h"
#include "shell/HelpWindow.h"

namespace quavel {
namespace {

// Pages are compared by their URL text, so a failure prints which page was shown.
std::string Url(const QString& page) {
  return HelpPageUrl(page).toString().toStdString();
}

// GoogleTest builds a new fixture, and with it a new HelpWindow, for each test, so no test sees
// pages another one has visited.
class HelpWindowTest : public ::testing::Test {
 protected:
  // Widgets are looked up by object name, and findChild returns null when none matches. The names
  // used here and in Button must therefore stay in step with those set in HelpWindow.
  QTextBrowser* Pages() { return window.findChild<QTextBrowser*>(QStringLiteral("pages")); }
  QPushButton* Button(const char* name) {
    return window.findChild<QPushButton*>(QString::fromLatin1(name));
  }
  std::string Shown() { return Pages()->source().toString().toStdString(); }
  std::string Title() { return Pages()->documentTitle().toStdString(); }

  HelpWindow window;
};

TEST_F(HelpWindowTest, ShowPanelShowsThePageOfThePanelAndRaisesTheWindow) {
  window.ShowPanel(3111);
  EXPECT_EQ(Shown(), Url(HelpPanelPage(3111)));
  EXPECT_EQ(Title(), "Neu");
  EXPECT_TRUE(Pages()->toPlainText().contains(QStringLiteral("Neu")));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Quavel Hilfe"));
  EXPECT_TRUE(window.isVisible());
}

TEST_F(HelpWindowTest, PanelsWithoutAPageShowTheContents) {
  for (const int panel : {0, -1, 1000, 100, 200, 300, 3999}) {
    // Going back to a real panel first makes each round prove its own fallback; otherwise the
    // contents page left by the round before would pass the check.
    window.ShowPanel(3111);
    window.ShowPanel(panel);
    EXPECT_EQ(Shown(), Url(HelpContentsPage())) << "panel " << panel;
    EXPECT_EQ(Title(), "Inhalt") << "panel " << panel;
  }
}

TEST_F(HelpWindowTest, IndexAndContentsShowTheirPages) {
  window.ShowIndex();
  EXPECT_EQ(Shown(), Url(HelpIndexPage()));
  EXPECT_TRUE(window.isVisible());
  window.ShowContents();
  EXPECT_EQ(Shown(), Url(HelpContentsPage()));
}

TEST_F(HelpWindowTest, BackAndForwardWalkThePagesShown) {
  window.ShowPanel(3111);
  // The first page shown has nothing before it, so opening it must not leave an entry to go back
  // to.
  EXPECT_FALSE(Button("back")->isEnabled());
  window.ShowPanel(3112);
  window.ShowIndex();
  // A click on a disabled button does nothing, so the test stops here instead of failing at each
  // later step.
  ASSERT_TRUE(Button("back")->isEnabled());
  EXPECT_FALSE(Button("forward")->isEnabled());

  // The pages visited are 3111, 3112, index. Two steps back from the index give 3112 and then
  // 3111, and one step forward gives 3112 again.
  QTest::mouseClick(Button("back"), Qt::LeftButton);
  EXPECT_EQ(Shown(), Url(HelpPanelPage(3112)));
  QTest::mouseClick(Button("back"), Qt::LeftButton);
  EXPECT_EQ(Shown(), Url(HelpPanelPage(3111)));
  EXPECT_FALSE(Button("back")->isEnabled());
  ASSERT_TRUE(Button("forward")->isEnabled());
  QTest::mouseClick(Button("forward"), Qt::LeftButton);
  EXPECT_EQ(Shown(), Url(HelpPanelPage(3112)));
}

TEST_F(HelpWindowTest, ContentsAndIndexButtonsShowTheirPages) {
  window.ShowPanel(3111);
  QTest::mouseClick(Button("index"), Qt::LeftButton);
  EXPECT_EQ(Shown(), Url(HelpIndexPage()));
  QTest::mouseClick(Button("contents"), Qt::LeftButton);
  EXPECT_EQ(Shown(), Url(HelpContentsPage()));
}

TEST_F(HelpWindowTest, FollowingALinkOpensItsPage) {
  // The page of the "Datei" menu links to the contents, the index and then to "Neu".
  window.ShowPanel(3110);
  // Each Tab moves the focus to the next link, so the third press lands on "Neu" and Return
  // follows it. A link added ahead of it on that page changes the count needed.
  for (int link = 0; link < 3; ++link) QTest::keyClick(Pages(), Qt::Key_Tab);
  QTest::keyClick(Pages(), Qt::Key_Return);
  EXPECT_EQ(Shown(), Url(HelpPanelPage(3111)));
  EXPECT_EQ(Title(), "Neu");
}

}  // namespace
}  // namespace quavel
