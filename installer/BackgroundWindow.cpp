/*
 * Runs the installer's modal dialogs one after another over a painted backdrop. The first dialog's
 * choice leads to the path dialog and the installation run, or to the removal; a cancelled dialog
 * skips what would follow it. The state is held by reference and shared by the dialogs, the run
 * and the painting, so it must outlive the window.
 */
#include "installer/BackgroundWindow.h"

#include <QMetaObject>
#include <QPainter>

#include "installer/BackgroundPaint.h"
#include "installer/DeInstall.h"
#include "installer/DlgDeInstall.h"
#include "installer/DlgMain.h"
#include "installer/DlgSelect.h"
#include "installer/InstallMessage.h"
#include "installer/WorkerThread.h"
#include "screen/PainterSurface.h"

namespace quavel {

BackgroundWindow::BackgroundWindow(InstallState& state, std::filesystem::path scriptDir,
                                   InstallWork work)
    : state_(state), scriptDir_(std::move(scriptDir)), work_(std::move(work)) {
  setObjectName("Install");
  setWindowTitle("Install");
  // Qt does not clear the window before a paint event, so the gradient has to cover all of it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (!work_) {
    work_ = [this](InstProgress& progress, const std::atomic<bool>& cancel) {
      return WorkerThread(state_, scriptDir_, progress, cancel);
    };
  }
}

void BackgroundWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PainterSurface surface(painter, height());
  PaintBackground(surface, width(), height(), state_.ProgTitle);
}

void BackgroundWindow::DialogSequence() {
  int choice = DlgSelect::Cancelled;
  {
    DlgSelect select(this, help_);
    choice = select.exec();
  }
  if (choice == DlgSelect::Install) {
    DlgMain paths(this, state_, help_);
    if (paths.exec() == QDialog::Accepted) Installation();
  } else if (choice == DlgSelect::DeInstall) {
    DeInstallation();
  }
  help_.close();
  close();
}

void BackgroundWindow::Installation() {
  int success = 0;
  {
    DlgInstall progress(this, work_);
    progress.exec();
    // The result is read while the dialog still exists; any value but 1 shows the failure message.
    success = progress.Success();
  }
  ShowInstallMessage(nullptr, QString::fromStdString(state_.ProgTitle),
                     success == 1 ? kInstallSuccess : kInstallFailure);
}

void BackgroundWindow::DeInstallation() {
  std::string path;
  {
    DlgDeInstall dialog(this, help_);
    // Cancelling deletes nothing and shows no message; DialogSequence still closes the window.
    if (dialog.exec() != QDialog::Accepted) return;
    path = dialog.Path();
  }
  const DeInstallResult result = DeInstall(path, state_, scriptDir_);
  ShowInstallMessage(this, QString::fromStdString(state_.ProgTitle),
                     QString::fromStdString(result.message));
}

}  // namespace quavel
