// The menus of the program as data: the menu bar, the pop-up menus of the song windows and of
// the document area, the accelerator table and the help panels of the menu items. Texts are
// UTF-8 and keep the original notation: "~" before the mnemonic letter, "\t" before the shortcut
// text. The shell builds its Qt menus and shortcuts from these tables.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace quavel {

struct MenuEntry {
  MenuEntry() = default;  // a separator
  MenuEntry(int id, std::string_view text, std::vector<MenuEntry> items = {})
      : id(id), text(text), items(std::move(items)) {}

  int id = 0;                    // command or sub-menu id; 0 for a separator
  std::string_view text;         // empty for a separator
  std::vector<MenuEntry> items;  // the entries of a pull-down or sub-menu
  bool separator() const { return id == 0; }
};

// The pull-downs of the menu bar in display order ("~Hilfe" last).
const std::vector<MenuEntry>& MenuBarEntries();
// Pop-up menu 1000, 2000, 3000 or 4000; empty for any other id.
const std::vector<MenuEntry>& PopupMenuEntries(int menuId);

struct Accelerator {
  std::string_view keys;  // portable key sequence text, e.g. "Shift+Del", "Ctrl+N"
  int command = 0;
};
const std::vector<Accelerator>& Accelerators();

// The help panel shown for F1 on a menu item; 0 when the item has none.
int HelpPanelOfMenuItem(int id);
// Panel of the main window's own help (WM_HELP).
inline constexpr int MainHelpPanel = 2100;

}  // namespace quavel
