/*
 * Wraps Qt's static modal message boxes, which return only after the user has answered, converting
 * the UTF-8 texts to QString first.
 */
#include "widgets/MessageBoxes.h"

#include <QMessageBox>
#include <QString>

namespace quavel {

void ShowMessage(QWidget* parent, const std::string& text) {
  QMessageBox::warning(parent, QStringLiteral("Quavel"), QString::fromStdString(text));
}

bool AskYesNo(QWidget* parent, const std::string& title, const std::string& text) {
  // Dismissing the box without choosing Yes gives false.
  return QMessageBox::question(parent, QString::fromStdString(title), QString::fromStdString(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace quavel
