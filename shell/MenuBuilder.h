// Qt menus built from the menu tables, and the menu-state adapter that lets the model's
// `UpdateMenuState` enable, check and rename their items. GUI thread only.
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "model/MenuState.h"
#include "resources/menus/MenuTables.h"

class QAction;
class QMenu;
class QMenuBar;
class QObject;

namespace quavel {

// "Ö~ffnen...\tStrg+O" -> "Ö&ffnen...\tStrg+O": "~" marks the mnemonic, a literal "&" doubles.
QString MenuText(std::string_view text);
// A text shown as it is (a path, a song's name): every "&" stays a literal "&".
QString PlainMenuText(const QString& text);
// The mnemonic letter of a Qt menu text ("Ö&ffnen" -> 'f'), or a null character.
QChar MnemonicOf(const QString& text);

// The actions and sub-menus of built menus by item id, for the menu state and for tests.
class MenuItems final : public MenuModel {
 public:
  void SetEnabled(int id, bool enabled) override;
  void SetChecked(int id, bool checked) override;
  void SetText(int id, const std::string& text) override;

  QAction* Find(int id) const;
  void Add(int id, QAction* action) { actions_.emplace(id, action); }

 private:
  std::multimap<int, QAction*> actions_;  // an id can appear in several menus
};

using CommandHandler = std::function<void(int command)>;

// Adds the entries to `menu`; every command action carries its number as data and the object
// name "id<number>", and triggers `handler`.
void FillMenu(QMenu& menu, const std::vector<MenuEntry>& entries, const CommandHandler& handler,
              MenuItems& items);
// The pull-downs of the menu bar; the help pull-down sits at the right end behind a separator.
void FillMenuBar(QMenuBar& bar, const CommandHandler& handler, MenuItems& items);

}  // namespace quavel
