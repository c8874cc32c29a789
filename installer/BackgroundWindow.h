// The installer's full-screen background window: paints the gradient and the banner and leads
// the user through the dialogs. Every path through them ends by closing this window, which
// ends the program. Lives on the GUI thread; the installation itself runs on the progress
// dialog's worker.
#pragma once

#include <QWidget>
#include <filesystem>

#include "installer/DlgInstall.h"
#include "installer/InstallHelp.h"
#include "installer/InstallState.h"

namespace quavel {

class BackgroundWindow : public QWidget {
 public:
  // `scriptDir`: where "Install.INI" lies. `work` replaces the installation run (tests); by
  // default the run reads the script from `scriptDir` with the state as the dialogs left it.
  BackgroundWindow(InstallState& state, std::filesystem::path scriptDir, InstallWork work = {});

  // The dialog sequence: the choice, then the paths and the installation, or the
  // de-installation; closes the window at the end.
  void DialogSequence();
  // The installation after the path dialog: progress dialog, then the result message.
  void Installation();

  InstallHelp& Help() { return help_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void DeInstallation();

  InstallState& state_;
  std::filesystem::path scriptDir_;
  InstallWork work_;
  InstallHelp help_;
};

}  // namespace quavel
