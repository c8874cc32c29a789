// The OK, Cancel and Help buttons at the foot of a dialog, known by their ids 1, 2 and 998.
// Each dialog keeps its own texts (with or without mnemonics); OK is the default button.
// GUI thread only.
#pragma once

#include <QString>
#include <functional>

class QDialog;
class QDialogButtonBox;
class QHBoxLayout;
class QPushButton;

namespace quavel {

struct OkCancelHelpTexts {
  QString ok = QStringLiteral("OK");
  QString cancel = QStringLiteral("Abbrechen");
  QString help = QStringLiteral("&Hilfe");
};

struct OkCancelHelp {
  QPushButton* ok;
  QPushButton* cancel;
  QPushButton* help;
};

// The three buttons in a button box, as accept, reject and help buttons: the box's accepted
// and rejected signals tell when OK and Cancel are pressed.
OkCancelHelp AddOkCancelHelp(QDialogButtonBox& box, const OkCancelHelpTexts& texts = {});

// The three buttons left to right in a row of plain buttons; Return in a field presses OK
// and no other.
OkCancelHelp AddOkCancelHelp(QHBoxLayout& row, const OkCancelHelpTexts& texts = {});

// Help's click and F1 anywhere in `dialog` both call `showHelp`; the dialog stays open.
void ConnectHelp(QDialog& dialog, QPushButton& help, std::function<void()> showHelp);

}  // namespace quavel
