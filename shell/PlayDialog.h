// The play dialog (`DlgPlay`, "Stück spielen"): plays the playback file through its own
// sequencer under the alias Tempa, with stop, pause, to-start, play and to-end buttons and a
// volume slider, and counts the bars being played on a 100 ms timer. At most one exists at a
// time; it is not modal, so the song windows stay usable while it plays. GUI thread only.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "midi/BarTimeTable.h"
#include "midi/SoundSettings.h"
#include "model/EditorUi.h"
#include "model/Song.h"

class QLabel;
class QLineEdit;
class QSlider;

namespace quavel {

class MciSequencer;

inline constexpr int PlayHelpPanel = 3435;

// Writes `song` to the playback file, builds its bar table and opens the play dialog for it.
// When a play dialog is open already, that one comes to the front and nothing is written. `ui`
// answers the writer's question and shows its failure; then no dialog opens.
void PlaySong(const Song& song, EditorUi& ui, const SoundSettings& sound, QWidget* parent,
              std::function<void(int)> showHelp);

class PlayDialog final : public QDialog {
 public:
  PlayDialog(std::string songName, BarTimeTable table, const SoundSettings& sound,
             std::function<void(int)> showHelp, QWidget* parent);
  ~PlayDialog() override;

  // The open play dialog, or null.
  static PlayDialog* Current();
  // True while the timer counts bars (between Play and Stop or Pause).
  bool counting() const { return timer_.isActive(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  class SequencerUi;
  // The sequencer opens once the dialog shows, so the user sees "öffne Dateien..." meanwhile.
  void OpenDevice();
  // The buttons' commands (3032..3036).
  void DlgPlay(int command);
  void Send(const std::string& command);
  void TimerTick();
  void ShowBar(int bar);

  std::string songName_;
  SoundSettings sound_;
  std::function<void(int)> showHelp_;
  BarCounter counter_;
  // Play starts the count from the first bar only when the music is at its start.
  bool atStart_ = true;
  QTimer timer_;
  QLabel* title_ = nullptr;
  QLineEdit* barField_ = nullptr;
  QSlider* volume_ = nullptr;
  std::unique_ptr<SequencerUi> sequencerUi_;  // outlives the sequencer, which reports to it
  std::unique_ptr<MciSequencer> sequencer_;   // null until the device is opened
};

}  // namespace quavel
