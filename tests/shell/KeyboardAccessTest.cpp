// Keyboard access: every menu's mnemonics are unique, the items show the keys of the
// accelerator table, the small dialogs reach each field by a mnemonic and Tab walks the fields as
// they are laid out, and the samples of the "Farben" page open their dialogs from the keyboard.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dialogs/LyricsDialog.h"
#include "dialogs/MidiImportDialog.h"
#include "model/Commands.h"
#include "notebook/BracketEditor.h"
#include "resources/menus/MenuTables.h"
#include "shell/DocumentWindows.h"
#include "shell/MainWindow.h"
#include "shell/MenuBuilder.h"
#include "shell/Profile.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/shell/ModalScript.h"
#include "tests/support/ScratchDirTest.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

class KeyboardAccessTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window->show();
    window->DispatchCommand(CmdNew);
    song = window->documents().FindCurrentSong();
    for (int b = 0; b < 3; ++b) AddBar(*song, 0, {{0, 16, 60}});
  }

  // The pull-downs of the menu bar with their sub-menus, and the pop-up menus.
  std::vector<QMenu*> AllMenus() {
    std::vector<QMenu*> menus;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
      menus.push_back(menu);
      for (QAction* action : menu->actions())
        if (action->menu()) walk(action->menu());
    };
    for (QAction* action : window->menuBar()->actions())
      if (action->menu()) walk(action->menu());
    for (int id : {PopupTrackMode, PopupBarMode, PopupScoreMode, PopupDocumentArea})
      menus.push_back(window->findChild<QMenu*>(QStringLiteral("menu%1").arg(id)));
    return menus;
  }

  std::shared_ptr<Song> song;
};

// The menu item of a command in the menu bar, or null.
QAction* BarItem(QMenuBar* bar, int command) {
  std::function<QAction*(const QList<QAction*>&)> find = [&](const QList<QAction*>& actions) {
    for (QAction* action : actions) {
      if (action->data().toInt() == command && !action->menu()) return action;
      if (action->menu())
        if (QAction* inner = find(action->menu()->actions())) return inner;
    }
    return static_cast<QAction*>(nullptr);
  };
  return find(bar->actions());
}

// A key sequence of the accelerator table as the German menus write it.
QString GermanKeys(std::string_view keys) {
  QString text = QString::fromUtf8(keys.data(), static_cast<qsizetype>(keys.size()));
  const std::pair<const char*, const char*> words[] = {{"Ctrl", "Strg"},
                                                       {"Shift", "Umsch"},
                                                       {"Backspace", "Rück"},
                                                       {"Del", "Entf"},
                                                       {"Ins", "Einfg"}};
  for (const auto& [english, german] : words)
    text.replace(QString::fromLatin1(english), QString::fromUtf8(german));
  return text;
}

TEST_F(KeyboardAccessTest, EveryMenuHasUniqueMnemonics) {
  // The undo item renamed after a deleted bar keeps its letter.
  window->DispatchCommand(CmdDelete);
  window->RefreshMenuState();
  ASSERT_TRUE(BarItem(window->menuBar(), CmdUndo)->text().contains(QStringLiteral("Takt löschen")));

  std::set<QChar> barLetters;
  for (QAction* pullDown : window->menuBar()->actions()) {
    if (pullDown->isSeparator()) continue;
    EXPECT_TRUE(barLetters.insert(MnemonicOf(pullDown->text()).toLower()).second)
        << pullDown->text().toStdString();
  }
  for (QMenu* menu : AllMenus()) {
    ASSERT_NE(menu, nullptr);
    std::map<QChar, QString> letters;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      const int id = action->data().toInt();
      const QChar letter = MnemonicOf(action->text()).toLower();
      const std::string where =
          (menu->title() + QStringLiteral(" / ") + action->text()).toStdString();
      // The note spacings are numbers; the window list and the file history are made at run time.
      const bool mayLack = (id >= CmdGridWhole && id <= CmdGrid64th) || id >= CmdWindowBase;
      if (!mayLack) {
        EXPECT_FALSE(letter.isNull()) << "no mnemonic: " << where;
      }
      if (letter.isNull()) continue;
      const auto [it, fresh] = letters.emplace(letter, action->text());
      EXPECT_TRUE(fresh) << where << " shares its letter with " << it->second.toStdString();
    }
  }
}

TEST_F(KeyboardAccessTest, MenuItemsShowTheKeysOfTheAcceleratorTable) {
  std::map<int, std::set<QString>> keysOf;
  for (const Accelerator& accel : Accelerators())
    keysOf[accel.command].insert(GermanKeys(accel.keys));
  std::set<QMenu*> popups;
  for (int id : {PopupTrackMode, PopupBarMode, PopupScoreMode, PopupDocumentArea})
    popups.insert(window->findChild<QMenu*>(QStringLiteral("menu%1").arg(id)));
  int shown = 0;
  for (QMenu* menu : AllMenus()) {
    for (QAction* action : menu->actions()) {
      const auto keys = keysOf.find(action->data().toInt());
      if (action->isSeparator() || action->menu() || keys == keysOf.end()) continue;
      const QString text = action->text();
      const qsizetype tab = text.indexOf(QLatin1Char('\t'));
      // Every item of the menu bar with keys names them; a pop-up item may leave them out.
      if (!popups.count(menu)) {
        EXPECT_GE(tab, 0) << "no keys shown: " << text.toStdString();
      }
      if (tab < 0) continue;
      EXPECT_TRUE(keys->second.count(text.mid(tab + 1))) << text.toStdString();
      ++shown;
    }
  }
  EXPECT_GE(shown, 20);
}

// The widget a focus-chain member stands for: itself or the control it is part of (the line
// edit inside a spin box).
QWidget* Control(QWidget* w) {
  for (QWidget* p = w; p; p = p->parentWidget())
    if (p->objectName().startsWith(QStringLiteral("id"))) return p;
  return w;
}

// The named controls in the order Tab reaches them, from the first one of the chain.
std::vector<std::string> TabOrder(QWidget* dialog) {
  std::vector<std::string> order;
  QWidget* start = dialog;
  QWidget* w = start->nextInFocusChain();
  for (int guard = 0; w != start && guard < 1000; ++guard, w = w->nextInFocusChain()) {
    if (!w->isVisibleTo(dialog) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled()) continue;
    const QString name = Control(w)->objectName();
    if (!name.startsWith(QStringLiteral("id"))) continue;
    if (order.empty() || order.back() != name.toStdString()) order.push_back(name.toStdString());
  }
  return order;
}

// The dialog's buttons from left to right.
std::vector<std::string> ButtonsByPlace(QWidget* dialog) {
  std::vector<QAbstractButton*> buttons;
  for (auto* b : dialog->findChildren<QAbstractButton*>())
    if (QStringList{"id1", "id2", "id998"}.contains(b->objectName())) buttons.push_back(b);
  std::sort(buttons.begin(), buttons.end(), [&](QAbstractButton* a, QAbstractButton* b) {
    return a->mapTo(dialog, QPoint()).x() < b->mapTo(dialog, QPoint()).x();
  });
  std::vector<std::string> names;
  for (auto* b : buttons) names.push_back(b->objectName().toStdString());
  return names;
}

// Checks that the mnemonics of a dialog are unique and that every field but `exempt` has one
// (its own, its label's or its group's).
void CheckMnemonics(QWidget* dialog, const std::set<QString>& exempt) {
  std::map<QChar, QString> letters;
  std::set<QWidget*> reached;
  auto note = [&](const QString& text, QWidget* target, const QString& owner) {
    const QChar letter = MnemonicOf(text).toLower();
    if (letter.isNull()) return;
    const auto [it, fresh] = letters.emplace(letter, owner);
    EXPECT_TRUE(fresh) << owner.toStdString() << " shares its letter with "
                       << it->second.toStdString();
    reached.insert(target);
  };
  for (auto* b : dialog->findChildren<QAbstractButton*>()) note(b->text(), b, b->text());
  for (auto* l : dialog->findChildren<QLabel*>())
    if (l->buddy()) note(l->text(), l->buddy(), l->text());
  for (auto* g : dialog->findChildren<QGroupBox*>()) {
    for (auto* w : g->findChildren<QWidget*>()) {
      if (w->focusPolicy() & Qt::TabFocus) {
        note(g->title(), Control(w), g->title());
        break;
      }
    }
  }
  for (auto* w : dialog->findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (!name.startsWith(QStringLiteral("id")) || !(w->focusPolicy() & Qt::TabFocus)) continue;
    if (name == QStringLiteral("id1") || name == QStringLiteral("id2") || exempt.count(name))
      continue;
    EXPECT_TRUE(reached.count(w)) << name.toStdString() << " has no mnemonic";
  }
}

TEST_F(KeyboardAccessTest, SmallDialogsHaveMnemonicsAndTabInLayoutOrder) {
  const struct {
    const char* name;
    std::function<void()> open;
    std::set<QString> exempt;         // reached by Tab only (the denominator after "/", the signs)
    std::vector<std::string> fields;  // Tab order before the buttons (those enabled)
  } cases[] = {
      {"Takte einfügen",
       [&] { window->DispatchCommand(CmdInsertBars); },
       {"id3003"},
       {"id3001", "id3002", "id3003", "id3000"}},
      {"Takte transponieren", [&] { window->DispatchCommand(CmdTranspose); }, {}, {"id3007"}},
      {"Spur-Optionen",
       [&] { window->DispatchCommand(CmdTrackOptions); },
       {},
       {"id3006", "id3005"}},
      {"Takt-Optionen", [&] { window->DispatchCommand(CmdBarOptions); }, {}, {"id3004", "id3008"}},
      {"Song-Texte",
       [&] {
         LyricEntry entry = NewLyricEntry();
         DlgTextInput(window.get(), entry, {});
       },
       {},
       {"id3079", "id3080", "id3081", "id3082", "id3083", "id3084", "id3085", "id3086"}},
      {"Klammer bearbeiten",
       [&] {
         Bracket bracket{};
         DlgEditBracket(window.get(), bracket, {});
       },
       {"id3014", "id3015"},
       {"id3016", "id3014", "id3017", "id3015"}},
      {"MIDI-Import",
       [&] {
         DlgMidiImport(window.get(), {}, {},
                       [](const MidiImportOptions&) { return ImportedPartList{}; }, {});
       },
       {},
       {"id3200", "id3202", "id3203", "id3204", "id3205", "id3206", "id3207"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool seen = false;
    ModalScript script;
    script.Then([&](QWidget* dialog) {
      seen = true;
      CheckMnemonics(dialog, c.exempt);
      std::vector<std::string> expected;
      for (const std::string& id : c.fields) {
        if (dialog->findChild<QWidget*>(QString::fromStdString(id))->isEnabled())
          expected.push_back(id);
      }
      for (const std::string& b : ButtonsByPlace(dialog)) expected.push_back(b);
      EXPECT_EQ(TabOrder(dialog), expected);
      QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    c.open();
    EXPECT_TRUE(seen);
  }
}

// A pop-up menu that opens while the test waits: its items are recorded and `key` chooses one.
class PopupAnswer {
 public:
  explicit PopupAnswer(Qt::Key key) : key_(key) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* popup = QApplication::activePopupWidget();
      if (!popup) return;
      timer_.stop();
      for (QAction* a : popup->actions()) items.push_back(a->text());
      QTest::keyClick(popup, key_);
    });
    timer_.start(5);
  }
  std::vector<QString> items;

 private:
  Qt::Key key_;
  QTimer timer_;
};

// The notebook's "Darstellung" page tabs through its fields row by row, and the samples of the
// "Farben" page take the focus and open their dialogs with Enter.
TEST_F(KeyboardAccessTest, NotebookFieldsByTabAndColourSamplesByEnter) {
  std::vector<std::string> order, display;
  std::vector<QString> sampleItems;
  bool samplesTakeFocus = false;
  ModalScript script;
  script.Then([&](QWidget* notebook) {
    for (const std::string& name : TabOrder(notebook))
      if (name.starts_with("id30")) order.push_back(name);
    for (const char* id : {"id3006", "id3021", "id3022", "id3023", "id3024", "id3025", "id3026",
                           "id3027", "id3062", "id3004", "id3008", "id3038", "id3039", "id3042"}) {
      if (notebook->findChild<QWidget*>(QString::fromLatin1(id))->isEnabled())
        display.push_back(id);
    }
    auto* tabs = notebook->findChild<QTabWidget*>(QStringLiteral("notebook"));
    tabs->setCurrentIndex(tabs->count() - 1);  // "Farben"
    QWidget* sample = notebook->findChild<QWidget*>(QStringLiteral("id3065"));
    const std::vector<std::string> chain = TabOrder(notebook);
    samplesTakeFocus = std::count(chain.begin(), chain.end(), "id3065") &&
                       std::count(chain.begin(), chain.end(), "id3066");
    sample->setFocus();
    // The colour dialog opens inside this answer: a timer of its own answers it.
    QTimer colours;
    QObject::connect(&colours, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      colours.stop();
      dialog->setCurrentColor(QColor(200, 10, 20));
      dialog->accept();
    });
    colours.start(5);
    PopupAnswer answer(Qt::Key_V);  // "Vordergrundfarbe..."
    QTest::keyClick(sample, Qt::Key_Return);
    sampleItems = answer.items;
    notebook->close();
  });
  window->DispatchCommand(CmdScoreSettings);
  EXPECT_TRUE(script.done());
  EXPECT_GE(display.size(), 8u);
  EXPECT_EQ(order, display);
  EXPECT_TRUE(samplesTakeFocus);
  EXPECT_EQ(sampleItems, (std::vector<QString>{QStringLiteral("&Vordergrundfarbe..."),
                                               QStringLiteral("&Hintergrundfarbe..."),
                                               QStringLiteral("&Schrift...")}));
  // The foreground of the page sample is the score's ink.
  EXPECT_EQ(song->settings.inkColor.red, 200);
  EXPECT_EQ(song->settings.inkColor.blue, 20);
}

}  // namespace
}  // namespace quavel::test
