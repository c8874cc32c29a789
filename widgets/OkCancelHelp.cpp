/*
 * Creates the three buttons in either a button box or a plain row, then sends both variants
 * through Name so that ids and default button come out alike. ConnectHelp is a separate step that
 * takes the help button returned from there.
 */
#include "widgets/OkCancelHelp.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <utility>

namespace quavel {
namespace {

void Name(const OkCancelHelp& buttons) {
  buttons.ok->setObjectName(QStringLiteral("id1"));
  buttons.cancel->setObjectName(QStringLiteral("id2"));
  buttons.help->setObjectName(QStringLiteral("id998"));
  buttons.ok->setDefault(true);
}

}  // namespace

OkCancelHelp AddOkCancelHelp(QDialogButtonBox& box, const OkCancelHelpTexts& texts) {
  // The box owns the buttons it creates, and each role determines which of its signals a click
  // emits.
  const OkCancelHelp buttons{box.addButton(texts.ok, QDialogButtonBox::AcceptRole),
                             box.addButton(texts.cancel, QDialogButtonBox::RejectRole),
                             box.addButton(texts.help, QDialogButtonBox::HelpRole)};
  Name(buttons);
  return buttons;
}

OkCancelHelp AddOkCancelHelp(QHBoxLayout& row, const OkCancelHelpTexts& texts) {
  const OkCancelHelp buttons{new QPushButton(texts.ok), new QPushButton(texts.cancel),
                             new QPushButton(texts.help)};
  for (QPushButton* button : {buttons.ok, buttons.cancel, buttons.help}) {
    // Push buttons inside a dialog are auto-default unless told otherwise, and a focused one would
    // take over the default from OK.
    button->setAutoDefault(false);
    row.addWidget(button);
  }
  Name(buttons);
  return buttons;
}

void ConnectHelp(QDialog& dialog, QPushButton& help, std::function<void()> showHelp) {
  // Passes a copy, because the callback is needed again for the shortcut below, where it is moved.
  QObject::connect(&help, &QPushButton::clicked, &dialog, showHelp);
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
  QObject::connect(f1, &QShortcut::activated, &dialog, std::move(showHelp));
}

}  // namespace quavel
