#include "dialogs/BarOptionsDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace quavel {
namespace {

// The selected bars: indices from min(cursorBar, anchorBar) to max(cursorBar, anchorBar).
struct BarRange {
  int32_t first = 0;
  int32_t last = 0;
};

BarRange SelectedRange(const Song& song) {
  return {std::max<int32_t>(std::min(song.cursorBar, song.anchorBar), 0),
          std::max(song.cursorBar, song.anchorBar)};
}

// The value all existing bars of the range share, or nothing when they differ.
template <typename Field>
std::optional<int> CommonValue(const Track& track, BarRange range, Field field) {
  std::optional<int> common;
  for (int32_t i = range.first; i <= range.last && i < track.barCount(); ++i) {
    const int value = (*track.bars[i]).*field;
    if (common && *common != value) return std::nullopt;
    common = value;
  }
  return common;
}

}  // namespace

bool DlgBarOpts(QWidget* parent, Song& song, EditorWindow& window, const HelpHandler& showHelp) {
  BarRange range;
  int track = 0;
  std::optional<int> volume, tempo;
  {
    auto lock = song.Lock();
    range = SelectedRange(song);
    track = Song::ClampTrack(song.cursorTrack);
    volume = CommonValue(song.tracks[track], range, &Bar::volume);
    tempo = CommonValue(song.tracks[track], range, &Bar::tempo);
  }

  SongDialog dialog(parent, 2004, QStringLiteral("Takt-Optionen"), BarOptionsHelpPanel, showHelp);
  auto* layout = new QVBoxLayout(&dialog);
  auto* frame = new QGroupBox(&dialog);
  auto* grid = new QGridLayout(frame);
  const QString volumeShown = volume ? QString::number(*volume) : QString();
  const QString tempoShown = tempo ? QStringLiteral("%1 BPM").arg(*tempo) : QString();
  QLineEdit* volumeField = NewEntry(dialog, 3004, volumeShown);
  QLineEdit* tempoField = NewEntry(dialog, 3008, tempoShown);
  auto* volumeLabel = new QLabel(QStringLiteral("&Lautstärke"), frame);
  auto* tempoLabel = new QLabel(QStringLiteral("&Tempo"), frame);
  volumeLabel->setBuddy(volumeField);
  tempoLabel->setBuddy(tempoField);
  grid->addWidget(volumeLabel, 0, 0);
  grid->addWidget(volumeField, 0, 1);
  grid->addWidget(tempoLabel, 1, 0);
  grid->addWidget(tempoField, 1, 1);
  layout->addWidget(frame);

  bool changed = false;
  dialog.AddButtons([&] {
    // An empty entry leaves its value as it is; a value out of range is refused before
    // anything is written, and the dialog stays open to correct it. An entry still showing
    // what the bars hold is taken as it is, also a value from before the range (an imported
    // volume of 128).
    std::optional<int> newTempo, newVolume;
    if (!tempoField->text().isEmpty()) {
      newTempo = LeadingInteger(tempoField->text());
      if (tempoField->text() != tempoShown && (*newTempo < MinTempo || *newTempo > MaxTempo)) {
        RefuseEntry(dialog, *tempoField, MsgBadTempo);
        return false;
      }
    }
    if (!volumeField->text().isEmpty()) {
      newVolume = LeadingInteger(volumeField->text());
      if (volumeField->text() != volumeShown &&
          (*newVolume < MinVolume || *newVolume > MaxVolume)) {
        RefuseEntry(dialog, *volumeField, MsgBadVolume);
        return false;
      }
    }
    {
      auto lock = song.Lock();
      for (int t = 0; t < TrackCount; ++t) {
        const Track& each = song.tracks[t];
        for (int32_t i = range.first; i <= range.last && i < each.barCount(); ++i) {
          // The tempo holds for the bar's time on every track, the volume for this track.
          if (newTempo) each.bars[i]->tempo = static_cast<uint8_t>(*newTempo);
          if (newVolume && t == track) each.bars[i]->volume = static_cast<uint8_t>(*newVolume);
        }
      }
      song.modified = 1;
    }
    changed = newTempo || newVolume;
    window.RefreshStatus();
    return true;
  });
  (volume ? volumeField : tempoField)->setFocus();
  dialog.exec();
  return changed;
}

void OpenBarOptions(QWidget* parent, Song& song, EditorWindow& window,
                    const HelpHandler& showHelp) {
  bool onBar = false;
  {
    auto lock = song.Lock();
    onBar = song.CursorBar() != nullptr;
  }
  if (onBar) {
    // OK marks the song as changed; Cancel changes nothing.
    DlgBarOpts(parent, song, window, showHelp);
    return;
  }
  window.Beep(440, 200);
  song.modified = 1;
}

}  // namespace quavel
