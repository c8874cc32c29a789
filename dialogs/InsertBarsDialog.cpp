#include "dialogs/InsertBarsDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "model/EditOps.h"
#include "widgets/MessageBoxes.h"

namespace quavel {

std::string BadNumeratorMessage(int denominator, int largest) {
  return "Fehlerhafte Takt-Werte! Der Zähler muss beim Nenner " + std::to_string(denominator) +
         " zwischen 1 und " + std::to_string(largest) + " liegen.";
}

bool DlgInsertTracks(QWidget* parent, Song& song, EditorWindow& window,
                     const HelpHandler& showHelp) {
  int cursorTrack = 0;
  bool cursorHasBars = false;
  bool aboveHasBars = false;
  {
    auto lock = song.Lock();
    cursorTrack = Song::ClampTrack(song.cursorTrack);
    cursorHasBars = song.tracks[cursorTrack].barCount() > 0;
    for (int t = 0; t < cursorTrack; ++t) {
      if (song.tracks[t].barCount() > 0) aboveHasBars = true;
    }
  }

  SongDialog dialog(parent, 2001, QStringLiteral("Takte einfügen"), InsertBarsHelpPanel, showHelp);
  auto* layout = new QVBoxLayout(&dialog);
  auto* frame = new QGroupBox(&dialog);
  auto* grid = new QGridLayout(frame);
  QLineEdit* count = NewEntry(dialog, 3001, QStringLiteral("1"));
  QLineEdit* numerator = NewEntry(dialog, 3002, QStringLiteral("4"));
  QLineEdit* denominator = NewEntry(dialog, 3003, QStringLiteral("4"));
  for (QLineEdit* field : {count, numerator, denominator}) field->setMaximumWidth(60);
  auto* countLabel = new QLabel(QStringLiteral("&Anzahl :"), frame);
  auto* meterLabel = new QLabel(QStringLiteral("&Takt :"), frame);
  countLabel->setBuddy(count);
  meterLabel->setBuddy(numerator);
  grid->addWidget(countLabel, 0, 0);
  grid->addWidget(count, 0, 1);
  grid->addWidget(meterLabel, 1, 0);
  grid->addWidget(numerator, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("/"), frame), 1, 2);
  grid->addWidget(denominator, 1, 3);
  auto* adopt = new QCheckBox(QStringLiteral("A&utomatisch anpassen"), frame);
  adopt->setObjectName(QStringLiteral("id3000"));
  grid->addWidget(adopt, 2, 0, 1, 5);
  grid->setColumnStretch(4, 1);  // the fields keep their width, the space goes right
  layout->addWidget(frame);

  // Taking over the structure replaces the track's bars and notes, which cannot be undone: it
  // starts ticked only on a track without bars, and a tick on a track with bars asks first.
  // `clicked` reports the user's ticks only, never the dialog's own setting of the box.
  adopt->setEnabled(cursorTrack > 0);
  adopt->setChecked(cursorTrack > 0 && !cursorHasBars && aboveHasBars);
  QObject::connect(adopt, &QCheckBox::clicked, &dialog, [&](bool checked) {
    if (checked && cursorHasBars && aboveHasBars &&
        !AskYesNo(&dialog, ReplaceBarsTitle, ReplaceBarsQuestion)) {
      adopt->setChecked(false);
    }
  });

  bool changed = false;
  dialog.AddButtons([&] {
    if (adopt->isChecked() && cursorTrack > 0) {
      AdoptBarStructure(song, window);
      changed = aboveHasBars;
      return true;
    }
    // Each field is checked for what a bar can hold, and the one at fault is named and
    // selected; the values stay to be corrected.
    const int n = LeadingInteger(count->text());
    if (n < 1 || n > MaxInsertedBars) {
      RefuseEntry(dialog, *count, MsgBadBarCount);
      return false;
    }
    const int d = LeadingInteger(denominator->text());
    if (d < 1 || d > 64 || (d & (d - 1)) != 0) {
      RefuseEntry(dialog, *denominator, MsgBadDenominator);
      return false;
    }
    // numerator × 64 ÷ denominator must stay at most 127 (and the numerator a byte).
    const int largest = std::min(255, 2 * d - 1);
    const int z = LeadingInteger(numerator->text());
    if (z < 1 || z > largest) {
      RefuseEntry(dialog, *numerator, BadNumeratorMessage(d, largest));
      return false;
    }
    changed = InsertBars(song, window, n, z, d);
    return changed;
  });
  count->setFocus();
  dialog.exec();
  return changed;
}

}  // namespace quavel
