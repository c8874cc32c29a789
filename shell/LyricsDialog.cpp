/*
 * Edits the verses of one lyric entry in a modal form that has a text field for each verse. The
 * entry is read once to fill the fields and written back only after OK, so a cancelled dialog
 * leaves it as it was.
 */
#include "shell/LyricsDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "shell/DialogParts.h"

namespace quavel {
namespace {

// The entry field's usual limit; a verse stored longer keeps its whole text.
constexpr int VerseFieldLimit = 32;

}  // namespace

bool DlgTextInput(QWidget* parent, LyricEntry& entry, const std::function<void(int)>& showHelp) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dialog1"));
  dialog.setWindowTitle(QStringLiteral("Quavel: Song-Texte eingeben"));
  auto* form = new QFormLayout;
  auto* validator = new Cp850Validator(&dialog);
  std::array<QLineEdit*, VerseCount> fields{};
  for (int i = 0; i < VerseCount; ++i) {
    auto* field = new QLineEdit(&dialog);
    field->setObjectName(QStringLiteral("id%1").arg(3079 + i));
    const QString verse = QString::fromStdString(entry.verses[i].ToUtf8());
    // The limit has to be set before the text, because a line edit cuts its text to the limit in
    // force. A verse of 40 characters gets a limit of 40, one of 10 characters gets 32.
    field->setMaxLength(std::max(VerseFieldLimit, static_cast<int>(verse.size())));
    field->setValidator(validator);
    field->setText(verse);
    form->addRow(QStringLiteral("%1. Strophe:").arg(i + 1), field);
    fields[i] = field;
  }
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel =
      buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  QPushButton* help = buttons->addButton(QStringLiteral("Hilfe"), QDialogButtonBox::HelpRole);
  ok->setObjectName(QStringLiteral("id1"));
  cancel->setObjectName(QStringLiteral("id2"));
  help->setObjectName(QStringLiteral("id998"));
  ok->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // The help role neither accepts nor rejects, so the dialog stays open with its input. The
  // handler can hold `showHelp` by reference because the dialog is gone before this function
  // returns.
  QObject::connect(help, &QPushButton::clicked, &dialog, [&showHelp] {
    if (showHelp) showHelp(LyricsHelpPanel);
  });
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);
  fields[0]->setFocus();
  // Escape and the title bar's close button end here as well, as a rejection.
  if (dialog.exec() != QDialog::Accepted) return false;
  for (int i = 0; i < VerseCount; ++i) {
    // At most 511 bytes, as a verse's buffer holds.
    entry.verses[i] = Cp850String::FromUtf8(fields[i]->text().toStdString()).Left(511);
  }
  // True means OK was pressed, even if no verse differs from before.
  return true;
}

}  // namespace quavel
