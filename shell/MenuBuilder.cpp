/*
 * Turns the menu tables into Qt menus and registers every action by its id in a MenuItems, through
 * which the menu state later enables, checks and renames the items. FillMenuBar creates the
 * pull-downs and hands their entries to FillMenu, which calls itself for sub-menus. Only command
 * entries are connected to the handler; pull-downs and sub-menus are merely registered.
 */
#include "shell/MenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "model/Commands.h"

namespace quavel {

QString PlainMenuText(const QString& text) {
  QString out = text;
  return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString MenuText(std::string_view text) {
  QString out;
  for (const QChar c : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))) {
    if (c == QLatin1Char('~')) {
      out += QLatin1Char('&');
    } else if (c == QLatin1Char('&')) {
      out += QStringLiteral("&&");
    } else {
      out += c;
    }
  }
  return out;
}

void MenuItems::SetEnabled(int id, bool enabled) {
  // An id that was never added gives an empty range, so the call does nothing.
  auto [first, last] = actions_.equal_range(id);
  for (auto it = first; it != last; ++it) it->second->setEnabled(enabled);
}

void MenuItems::SetChecked(int id, bool checked) {
  auto [first, last] = actions_.equal_range(id);
  for (auto it = first; it != last; ++it) {
    // Qt ignores setChecked on an action that is not checkable, so this must come first.
    it->second->setCheckable(true);
    it->second->setChecked(checked);
  }
}

// The item's mnemonic letter ("&x" in `text`), or a null character.
QChar MnemonicOf(const QString& text) {
  // Stops one short of the end so that text[i + 1] exists; a trailing "&" names no mnemonic.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] != QLatin1Char('&')) return text[i + 1];
    // Skips the second half of a literal "&&", which could otherwise pass for a mark: "A&&B&c"
    // gives 'c'.
    ++i;
  }
  return {};
}

void MenuItems::SetText(int id, const std::string& text) {
  auto [first, last] = actions_.equal_range(id);
  for (auto it = first; it != last; ++it) {
    QString shown = MenuText(text);
    // A new text that names no mnemonic ("Widerrufen: Note löschen") keeps the item's letter,
    // so the key that reached the item still does.
    const QChar letter = MnemonicOf(it->second->text());
    if (!letter.isNull() && MnemonicOf(shown).isNull()) {
      // With "&Widerrufen" shown before, "Widerrufen: Note löschen" becomes "&Widerrufen: Note
      // löschen". If the letter is not in the new text, or an "&" precedes it, the item loses its
      // mnemonic, and later calls find none to carry over.
      const qsizetype at = shown.indexOf(letter, 0, Qt::CaseInsensitive);
      if (at >= 0 && !shown.left(at).contains(QLatin1Char('&'))) shown.insert(at, QLatin1Char('&'));
    }
    it->second->setText(shown);
  }
}

QAction* MenuItems::Find(int id) const {
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void FillMenu(QMenu& menu, const std::vector<MenuEntry>& entries, const CommandHandler& handler,
              MenuItems& items) {
  for (const MenuEntry& entry : entries) {
    if (entry.separator()) {
      menu.addSeparator();
      continue;
    }
    if (!entry.items.empty()) {
      QMenu* sub = menu.addMenu(MenuText(entry.text));
      sub->menuAction()->setData(entry.id);
      sub->menuAction()->setObjectName(QStringLiteral("id%1").arg(entry.id));
      items.Add(entry.id, sub->menuAction());
      FillMenu(*sub, entry.items, handler, items);
      continue;
    }
    QAction* action = menu.addAction(MenuText(entry.text));
    action->setData(entry.id);
    action->setObjectName(QStringLiteral("id%1").arg(entry.id));
    const int command = entry.id;
    // The handler and the number are captured by value because the references passed in need not
    // live as long as the action.
    QObject::connect(action, &QAction::triggered, action, [handler, command] { handler(command); });
    items.Add(entry.id, action);
  }
}

void FillMenuBar(QMenuBar& bar, const CommandHandler& handler, MenuItems& items) {
  for (const MenuEntry& pullDown : MenuBarEntries()) {
    if (pullDown.id == MenuHelp) bar.addSeparator();
    QMenu* menu = bar.addMenu(MenuText(pullDown.text));
    menu->setObjectName(QStringLiteral("menu%1").arg(pullDown.id));
    menu->menuAction()->setData(pullDown.id);
    menu->menuAction()->setObjectName(QStringLiteral("id%1").arg(pullDown.id));
    items.Add(pullDown.id, menu->menuAction());
    FillMenu(*menu, pullDown.items, handler, items);
  }
}

}  // namespace quavel
