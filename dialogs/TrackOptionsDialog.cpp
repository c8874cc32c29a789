#include "dialogs/TrackOptionsDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>

#include "midi/InstrumentList.h"

namespace quavel {

bool DlgTrackOpts(QWidget* parent, Song& song, EditorWindow& window, const HelpHandler& showHelp) {
  int track = 0;
  QString name;
  int instrument = 0;
  {
    auto lock = song.Lock();
    track = Song::ClampTrack(song.cursorTrack);
    name = QString::fromStdString(song.tracks[track].name.ToUtf8());
    instrument = song.tracks[track].instrument;
  }

  SongDialog dialog(parent, 2002, QStringLiteral("Spur-Optionen"), TrackOptionsHelpPanel, showHelp);
  auto* layout = new QVBoxLayout(&dialog);

  auto* nameFrame = new QGroupBox(QStringLiteral("&Name der Spur"), &dialog);
  auto* nameLayout = new QVBoxLayout(nameFrame);
  QLineEdit* nameField = NewEntry(dialog, 3006, name);
  // The whole buffer can be typed; a name stored longer is shown and kept whole.
  nameField->setMaxLength(std::max(TrackNameLimit, static_cast<int>(name.size())));
  nameField->setValidator(new Cp850Validator(&dialog));
  nameField->setMinimumWidth(nameField->fontMetrics().averageCharWidth() * 40);
  nameLayout->addWidget(nameField);
  layout->addWidget(nameFrame);

  auto* instrumentFrame = new QGroupBox(QStringLiteral("&Instrument"), &dialog);
  auto* instrumentLayout = new QVBoxLayout(instrumentFrame);
  auto* instruments = new QComboBox(instrumentFrame);
  instruments->setObjectName(QStringLiteral("id3005"));
  for (const char* entry : InstrumentNames) instruments->addItem(QString::fromUtf8(entry));
  // The reserved entries stay in the list, so the index is the stored value, but cannot be
  // chosen; a track that already holds one shows it.
  auto* entries = qobject_cast<QStandardItemModel*>(instruments->model());
  for (int i = 0; i < InstrumentCount && entries; ++i) {
    if (IsReservedInstrument(i)) entries->item(i)->setEnabled(false);
  }
  instruments->setCurrentIndex(instrument);
  instrumentLayout->addWidget(instruments);
  layout->addWidget(instrumentFrame);

  dialog.AddButtons([&] {
    {
      auto lock = song.Lock();
      Track& t = song.tracks[track];
      // An untouched name stays byte for byte as it was.
      if (nameField->text() != name)
        t.name = Cp850String::FromUtf8(nameField->text().toStdString());
      t.instrument = static_cast<uint8_t>(std::clamp(instruments->currentIndex(), 0, 255));
      song.modified = 1;
    }
    window.RedrawTrackRow(track);
    window.RefreshStatus();
    return true;
  });
  nameField->setFocus();
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace quavel
