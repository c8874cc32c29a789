// How the windows behave around the songs: the window list names songs by their files, a file
// opened into a hidden untouched window brings it to the front, arranged icons stay in sight,
// help asked for from a modal dialog comes in front and takes input, the bar's buttons look
// disabled with their commands, and the bubble and the status line keep their texts inside.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "model/Commands.h"
#include "model/SongFile.h"
#include "notebook/BracketEditor.h"
#include "resources/help/HelpPages.h"
#include "screen/PainterSurface.h"
#include "shell/Bubble.h"
#include "shell/ButtonBar.h"
#include "shell/DocumentArea.h"
#include "shell/DocumentWindows.h"
#include "shell/HelpWindow.h"
#include "shell/MainWindow.h"
#include "shell/Profile.h"
#include "shell/SongWindow.h"
#include "shell/StatusLine.h"
#include "surface/RecordingSurface.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/shell/ModalScript.h"
#include "tests/support/ScratchDirTest.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

class WindowBehaviourTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window->resize(900, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  std::shared_ptr<Song> Current() { return docs().FindCurrentSong(); }
  void Settle() {
    for (const auto& song : docs().songs().songs) docs().WaitForJobs(song.get());
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  std::string SongFile(const std::string& name) {
    Song saved;
    NewSong(saved, 7);
    AddBar(saved, 0, {{0, 16, 60}});
    const std::string path = P(name);
    EXPECT_TRUE(WriteSongFile(saved, path).ok);
    return path;
  }
  // The texts of the window list as the "~Fenster" menu shows them when it opens.
  std::vector<std::string> WindowList() {
    auto* menu = window->findChild<QMenu*>(QStringLiteral("menu%1").arg(MenuWindow));
    QMetaObject::invokeMethod(menu, "aboutToShow");
    std::vector<std::string> names;
    for (QAction* action : menu->actions())
      if (action->data().toInt() >= CmdWindowBase) names.push_back(action->text().toStdString());
    return names;
  }
};

TEST_F(WindowBehaviourTest, TheWindowListNamesEverySongByItsFile) {
  window->DispatchCommand(CmdNew);
  Current()->tracks[0].bars.push_back(NewBar());  // touched: files get windows of their own
  docs().OpenPath(SongFile("Lied & Tanz.mus"));
  docs().OpenPath(std::string(QUAVEL_MIDI_FIXTURES) + "/test-2-tracks-type-1.mid");
  Settle();
  // An imported song has no song file yet: it is listed, as titled, under its window's name.
  EXPECT_EQ(WindowList(),
            (std::vector<std::string>{"Unbenannt 0", "Lied && Tanz.mus", "Unbenannt 2"}));
}

TEST_F(WindowBehaviourTest, AFileOpenedIntoAHiddenUntouchedWindowComesToTheFront) {
  for (const bool minimise : {false, true}) {
    SCOPED_TRACE(minimise ? "minimised" : "behind another window");
    window->DispatchCommand(CmdNew);
    const std::shared_ptr<Song> untouched = Current();
    window->DispatchCommand(CmdNew);
    Current()->tracks[0].bars.push_back(NewBar());
    SongWindow* hidden = docs().WindowOf(untouched.get());
    if (minimise) hidden->showMinimized();
    docs().OpenPath(SongFile(minimise ? "b.mus" : "a.mus"));
    Settle();
    EXPECT_EQ(untouched->name, minimise ? "b.mus" : "a.mus");
    EXPECT_EQ(Current(), untouched);
    EXPECT_FALSE(hidden->isMinimized());
    EXPECT_EQ(window->documentArea().subWindowList(QMdiArea::StackingOrder).back(), hidden);
  }
}

TEST_F(WindowBehaviourTest, ArrangedIconsLieInSightAboveTheOpenWindows) {
  for (int i = 0; i < 5; ++i) window->DispatchCommand(CmdNew);
  auto subs = window->documentArea().subWindowList(QMdiArea::CreationOrder);
  for (int i = 0; i < 4; ++i) subs[i]->showMinimized();
  // The open song fills the whole area, over where the icons go.
  QWidget* area = window->documentArea().viewport();
  subs[4]->setGeometry(0, 0, area->width(), area->height());
  subs[4]->raise();
  window->DispatchCommand(CmdArrangeIcons);
  const auto stack = window->documentArea().subWindowList(QMdiArea::StackingOrder);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(area->rect().contains(subs[i]->geometry()));
    const qsizetype at = stack.indexOf(subs[i]);
    for (qsizetype above = at + 1; above < stack.size(); ++above) {
      EXPECT_FALSE(stack[above]->geometry().intersects(subs[i]->geometry()))
          << "covered by " << stack[above]->windowTitle().toStdString();
    }
  }
}

// The help window asked for with F1 or "Hilfe" in a modal dialog stands in front of it, is the
// active window and takes clicks while the dialog stays open.
TEST_F(WindowBehaviourTest, HelpFromAModalDialogComesInFrontAndTakesInput) {
  HelpWindow helpWindow;
  help.window = &helpWindow;
  window->DispatchCommand(CmdNew);
  AddBar(*Current(), 0, {{0, 16, 60}});
  const struct {
    const char* name;
    std::function<void()> open;
    bool byKey;
    int panel;
  } cases[] = {
      {"Takte einfügen, F1", [&] { window->DispatchCommand(CmdInsertBars); }, true, 0},
      {"Spur-Optionen, Hilfe", [&] { window->DispatchCommand(CmdTrackOptions); }, false, 0},
      {"Klammer bearbeiten, F1",
       [&] {
         Bracket bracket{};
         DlgEditBracket(window.get(), bracket, [&](int panel) { help.ShowPanel(panel); });
       },
       true, BracketEditorHelpPanel},
  };
  auto* pages = helpWindow.findChild<QTextBrowser*>(QStringLiteral("pages"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    helpWindow.hide();
    bool stillOpen = false;
    ModalScript script;
    script.Then([&](QWidget* dialog) {
      if (c.byKey) {
        // F1 is a shortcut of the dialog's window: it must be the active one first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        QTest::keyClick(dialog->windowHandle(), Qt::Key_F1);
      } else {
        dialog->findChild<QPushButton*>(QStringLiteral("id998"))->click();
      }
      QApplication::processEvents();
      stillOpen = dialog->isVisible();
      QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
      ASSERT_TRUE(helpWindow.isVisible());
      if (c.panel) {
        EXPECT_EQ(pages->source(), HelpPageUrl(HelpPanelPage(c.panel)));
      }
      EXPECT_EQ(QApplication::activeWindow(), &helpWindow);
      // A click on "Index" through the window system reaches the help window.
      QPushButton* index = helpWindow.findChild<QPushButton*>(QStringLiteral("index"));
      const QPoint at = index->mapTo(&helpWindow, index->rect().center());
      QTest::mouseClick(helpWindow.windowHandle(), Qt::LeftButton, {}, at);
      EXPECT_EQ(pages->source(), HelpPageUrl(HelpIndexPage()));
    });
    c.open();
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(stillOpen);
  }
  // Asked for without a dialog, it stands on its own again.
  window->DispatchCommand(CmdHelp);
  EXPECT_EQ(helpWindow.windowHandle()->transientParent(), nullptr);
  help.window = nullptr;
}

TEST_F(WindowBehaviourTest, BarButtonsLookDisabledWithTheirCommands) {
  ButtonBar& bar = window->buttonBar();
  auto enabled = [&](int command) {
    for (const BarButton& b : bar.buttons())
      if (b.command == command) return b.enabled;
    ADD_FAILURE() << "no button " << command;
    return false;
  };
  // Without a song only what needs none can be pressed.
  for (int command : {CmdNew, CmdOpen, CmdHelp}) EXPECT_TRUE(enabled(command)) << command;
  for (int command : {CmdSave, CmdPrint, CmdPlay, CmdUndo, CmdCut, CmdCopy, CmdPaste, CmdTrackMode,
                      CmdBarMode, CmdScoreMode, CmdModeOptions, CmdTranspose})
    EXPECT_FALSE(enabled(command)) << command;
  window->DispatchCommand(CmdNew);
  AddBar(*Current(), 0);
  window->UpdateStatus();
  EXPECT_TRUE(enabled(CmdSave));
  EXPECT_TRUE(enabled(CmdModeOptions));
  EXPECT_FALSE(enabled(CmdUndo));
  EXPECT_FALSE(enabled(CmdPaste));
  window->DispatchCommand(CmdCopy);
  EXPECT_TRUE(enabled(CmdPaste));

  // A disabled button is drawn greyed and neither presses nor sends.
  RecordingSurface s;
  bar.Paint(s, {0, 0, bar.width(), ButtonBar::Height});
  auto greyDots = [&](int x) {
    return s
        .Calls([&](const GpiCall& c) {
          return c.op == GpiOp::Box && c.color == ClrPaleGray && c.points[1].x > x &&
                 c.points[1].x < x + 24 && c.points[1].y > 3 && c.points[1].y < 27;
        })
        .size();
  };
  EXPECT_EQ(greyDots(165), 220u);  // undo: every other pixel of the picture
  EXPECT_EQ(greyDots(65), 0u);     // save
  const size_t songs = docs().songs().songs.size();
  QTest::mouseClick(bar.windowHandle() ? bar.windowHandle() : window->windowHandle(),
                    Qt::LeftButton, {}, bar.mapTo(window.get(), QPoint(170, 15)));
  EXPECT_EQ(bar.buttons()[5].pressed, 0);
  EXPECT_EQ(docs().songs().songs.size(), songs);
}

// Every bubble text fits inside its balloon, clear of the outline and its rounded corners, at
// 100 % and at 200 %: the ink of its lines, drawn where the bubble draws them, stays two pixels
// inside the outline and out of the corners.
TEST_F(WindowBehaviourTest, BubbleTextsFitInsideTheirBalloon) {
  Bubble& bubble = window->bubble();
  std::vector<std::string> texts = {"SpeedBar für die°schnelle°Befehlseingabe",
                                    "Statuszeile:°Hier werden wichtige°Infos angezeigt"};
  for (const BarButton& b : window->buttonBar().buttons()) texts.push_back(b.bubbleText);
  for (const int ratio : {1, 2}) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(text + " at " + std::to_string(ratio * 100) + "%");
      bubble.SetBubbleText(text);
      bubble.ShowBubble(10, 300);
      const int w = bubble.width(), h = bubble.height();
      QImage image(w * ratio, h * ratio, QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(ratio);
      image.fill(Qt::transparent);
      {
        QPainter painter(&image);
        PainterSurface surface(painter, h);
        surface.GpiCreateLogFont(1, {"Helvetica", 0});
        surface.GpiSetCharSet(1);
        surface.GpiSetCharMode(CmMode2);
        surface.GpiSetCharBox(MakeFixed(14), MakeFixed(14));
        surface.GpiSetColor(ClrBlack);
        std::string_view rest = text;
        for (int line = 0;; ++line) {
          const size_t end = rest.find("°");
          surface.GpiCharStringAt(Bubble::LineOrigin(line, h), rest.substr(0, end));
          if (end == std::string_view::npos) break;
          rest.remove_prefix(end + std::string_view("°").size());
        }
      }
      // The ink's extent in the bubble's own pixels (rows counted from the top).
      int left = w, right = -1, top = h, bottom = -1;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          if (qAlpha(image.pixel(x, y)) < 64) continue;
          left = std::min(left, x / ratio);
          right = std::max(right, x / ratio);
          top = std::min(top, y / ratio);
          bottom = std::max(bottom, y / ratio);
        }
      }
      ASSERT_GE(right, 0);
      EXPECT_GE(top, 3);             // below the outline at the top
      EXPECT_LE(bottom, h - 1 - 3);  // above the outline at y 1
      EXPECT_LE(right, w - 1 - 10);  // left of the rounded corners
    }
  }
  bubble.HideBubble();
}

TEST_F(WindowBehaviourTest, ALongTrackNameEndsWithAnEllipsisInItsStatusField) {
  window->DispatchCommand(CmdNew);
  Current()->tracks[0].name = Cp850String::FromUtf8("Erste Violine, zweites Pult, ganz hinten");
  window->UpdateStatus();
  StatusLine& status = window->statusLine();
  RecordingSurface s;
  status.Paint(s, {0, 0, status.width(), StatusLine::Height});
  const auto texts = s.Calls([](const GpiCall& c) {
    return c.op == GpiOp::CharStringAt && c.points[0] == GpiPoint{7, 10};
  });
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(texts[0].text.ends_with("…")) << texts[0].text;
  s.GpiSetCharBox(MakeFixed(13), MakeFixed(15));
  EXPECT_LE(7 + s.GpiQueryTextBox(texts[0].text)[TxtboxConcat].x, 150 - 5 - 2);
}

}  // namespace
}  // namespace quavel::test
