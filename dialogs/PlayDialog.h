// The play dialog (`DlgPlay`, "Stück spielen"): plays the playback file through its own
// sequencer under the alias Tempa, with stop, pause, to-start, play and to-end buttons and a
// volume slider, and counts the bars being played on a 100 ms timer. At most one exists at a
// time; it is not modal, so the song windows stay usable while it plays.
//
// Threads: the dialog lives on the GUI thread. Writing the playback file, building the bar table
// and starting the synthesizer run as one job on the play worker, which reads the song under its
// lock; the finished sequencer and table reach the dialog as a queued call.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "midi/BarTimeTable.h"
#include "midi/SoundSettings.h"
#include "model/EditorUi.h"
#include "model/Song.h"

class QLabel;
class QLineEdit;
class QSlider;

namespace quavel {

class JobWorker;
class MciSequencer;

inline constexpr int PlayHelpPanel = 3435;

// Opens the play dialog for `song` at once and has `worker` write the playback file, build the
// bar table and start the synthesizer. When a play dialog is open already, that one comes to the
// front and nothing is written. When the old file cannot be deleted, `ui` asks the writer's
// question first. A failed write closes the dialog with the writer's message.
void PlaySong(const std::shared_ptr<Song>& song, EditorUi& ui, const SoundSettings& sound,
              QWidget* parent, std::function<void(int)> showHelp, JobWorker& worker);

class PlayDialog final : public QDialog {
 public:
  PlayDialog(std::string songName, std::function<void(int)> showHelp, QWidget* parent);
  ~PlayDialog() override;

  // The open play dialog, or null.
  static PlayDialog* Current();
  // True while the timer counts bars (between Play and Stop or Pause).
  bool counting() const { return timer_.isActive(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  class SequencerUi;
  friend void PlaySong(const std::shared_ptr<Song>&, EditorUi&, const SoundSettings&, QWidget*,
                       std::function<void(int)>, JobWorker&);
  // The play worker's result: the sequencer with the playback file opened, and the bar table.
  // Commands given while it was being opened are sent now, in order.
  void DeviceReady(std::shared_ptr<MciSequencer> sequencer, BarTimeTable table);
  // The buttons' commands (3032..3036).
  void DlgPlay(int command);
  void Send(const std::string& command);
  void TimerTick();
  void ShowBar(int bar);

  std::string songName_;
  std::function<void(int)> showHelp_;
  BarCounter counter_;
  // Play starts the count from the first bar only when the music is at its start.
  bool atStart_ = true;
  QTimer timer_;
  QLabel* title_ = nullptr;
  QLineEdit* barField_ = nullptr;
  QSlider* volume_ = nullptr;
  std::shared_ptr<SequencerUi> sequencerUi_;  // shared with the job that opens the sequencer
  std::shared_ptr<MciSequencer> sequencer_;   // null until the device is opened
  std::vector<std::string> pending_;          // commands given before the device was opened
};

}  // namespace quavel
