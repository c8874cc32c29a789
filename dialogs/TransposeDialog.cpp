#include "dialogs/TransposeDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <optional>

#include "model/EditOps.h"

namespace quavel {
namespace {

// The whole number the text holds (blanks around it and a sign allowed), or nothing when it
// holds anything else: a letter typed by mistake must not move the notes by 0 or by its digits.
std::optional<long long> WholeNumber(const QString& text) {
  const QString trimmed = text.trimmed();
  qsizetype i = 0;
  if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-')) ++i;
  if (i == trimmed.size()) return std::nullopt;
  long long value = 0;
  for (; i < trimmed.size(); ++i) {
    if (trimmed[i] < u'0' || trimmed[i] > u'9') return std::nullopt;
    // Far past any shift that fits, the value stays where it is.
    if (value < 1000000) value = value * 10 + (trimmed[i].unicode() - u'0');
  }
  return trimmed[0] == u'-' ? -value : value;
}

}  // namespace

bool DlgTrackTransp(QWidget* parent, Song& song, EditorWindow& window,
                    const HelpHandler& showHelp) {
  SongDialog dialog(parent, 2003, QStringLiteral("Takte transponieren"), TransposeHelpPanel,
                    showHelp);
  auto* layout = new QVBoxLayout(&dialog);
  auto* prompt = new QLabel(
      QStringLiteral("Geben Sie den &Wert an, um den die Noten verschoben werden sollen:"),
      &dialog);
  layout->addWidget(prompt);
  auto* row = new QHBoxLayout;
  QLineEdit* semitones = NewEntry(dialog, 3007, QStringLiteral("0"));
  prompt->setBuddy(semitones);
  semitones->setMaximumWidth(80);
  row->addWidget(semitones);
  row->addWidget(new QLabel(QStringLiteral("Halbtöne"), &dialog));
  row->addStretch();
  layout->addLayout(row);

  dialog.AddButtons([&] {
    const TransposeLimits limits = TransposeRange(song);
    const std::optional<long long> shift = WholeNumber(semitones->text());
    if (!shift || *shift < limits.lowest || *shift > limits.highest) {
      RefuseEntry(dialog, *semitones, TransposeRefusal(limits));
      return false;
    }
    return TransposeBars(song, window, static_cast<int>(*shift));
  });
  semitones->setFocus();
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace quavel
