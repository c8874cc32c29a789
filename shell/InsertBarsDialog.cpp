#include "shell/InsertBarsDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/EditOps.h"
#include "shell/MessageBoxes.h"

namespace quavel {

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
    const int n = LeadingInteger(count->text());
    if (n > MaxInsertedBars) {
      RefuseEntry(dialog, *count, MsgBadBarValues);
      return false;
    }
    // InsertBars refuses what a bar cannot hold (and says so); the values stay to be corrected.
    changed = InsertBars(song, window, n, LeadingInteger(numerator->text()),
                         LeadingInteger(denominator->text()));
    return changed;
  });
  count->setFocus();
  dialog.exec();
  return changed;
}

}  // namespace quavel
