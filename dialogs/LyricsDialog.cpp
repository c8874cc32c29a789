/*
 * Edits the verses of one lyric entry in a column of line edits. The entry is read once to fill
 * the fields and written once after OK, so Cancel needs no undo. Characters outside code page 850
 * are refused while typing.
 */
#include "dialogs/LyricsDialog.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "dialogs/DialogParts.h"

namespace quavel {
namespace {

// The entry field's usual limit; a verse stored longer keeps its whole text.
constexpr int VerseFieldLimit = 32;

}  // namespace

bool DlgTextInput(QWidget* parent, LyricEntry& entry, const std::function<void(int)>& showHelp) {
  SongDialog dialog(parent, 1, QStringLiteral("Quavel: Song-Texte eingeben"), LyricsHelpPanel,
                    showHelp);
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  // One validator serves all the fields; it keeps no state, and the dialog owns it.
  auto* validator = new Cp850Validator(&dialog);
  std::array<QLineEdit*, VerseCount> fields{};
  for (int i = 0; i < VerseCount; ++i) {
    auto* field = new QLineEdit(&dialog);
    field->setObjectName(QStringLiteral("id%1").arg(3079 + i));
    const QString verse = QString::fromStdString(entry.verses[i].ToUtf8());
    // The limit is set before the text, since setText would cut a longer verse: 40 characters
    // raise it to 40, 10 leave it at 32.
    field->setMaxLength(std::max(VerseFieldLimit, static_cast<int>(verse.size())));
    field->setValidator(validator);
    field->setText(verse);
    form->addRow(QStringLiteral("&%1. Strophe:").arg(i + 1), field);
    fields[i] = field;
  }
  dialog.AddButtons([] { return true; });
  fields[0]->setFocus();
  if (dialog.exec() != QDialog::Accepted) return false;
  for (int i = 0; i < VerseCount; ++i) {
    // At most 511 bytes, as a verse's buffer holds.
    entry.verses[i] = Cp850String::FromUtf8(fields[i]->text().toStdString()).Left(511);
  }
  return true;
}

}  // namespace quavel
