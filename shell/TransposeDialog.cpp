#include "shell/TransposeDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "model/EditOps.h"

namespace quavel {
namespace {

// A shift of 255 semitones already takes every stored pitch (a byte) past either end of the
// pitch range, so larger values change nothing more; keeping them there keeps the sums small.
constexpr int MaxShift = 255;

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
    TransposeBars(song, window, std::clamp(LeadingInteger(semitones->text()), -MaxShift, MaxShift));
    return true;
  });
  semitones->setFocus();
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace quavel
