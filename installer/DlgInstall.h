// "Installations-Fortschritt": runs the installation on a worker thread and shows what it
// reports. The worker never touches a widget: its reports reach the dialog as queued calls.
// "~Abbruch" asks the worker to stop (it stops between copy blocks) and waits for it, so the
// dialog never closes while the worker still runs.
#pragma once

#include <QDialog>
#include <atomic>
#include <functional>
#include <thread>

#include "installer/InstProgress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace quavel {

// One installation run on the worker thread: reports through the progress, watches the cancel
// flag and returns Success (1 or 0).
using InstallWork = std::function<int(InstProgress&, const std::atomic<bool>&)>;

class DlgInstall : public QDialog {
 public:
  DlgInstall(QWidget* parent, InstallWork work);
  ~DlgInstall() override;

  // The worker's result once the dialog has closed: 1 when the installation ran through.
  int Success() const { return success_; }

  // Escape and the close button cancel like "~Abbruch".
  void reject() override;

 private:
  class QueuedProgress;

  void StartWorker();
  // Runs on the GUI thread when the worker has returned, or after a cancel: waits for the
  // worker and closes.
  void Finish();

  InstallWork work_;
  std::atomic<bool> cancel_{false};
  int success_ = 0;  // written by the worker, read after the join
  std::thread worker_;
  QLabel* action_;
  QLabel* file_;
  QProgressBar* fileBar_;
  QProgressBar* totalBar_;
  QPushButton* cancelButton_;
};

}  // namespace quavel
