// "Operation auswählen": installation or de-installation. exec() gives 1 for the installation,
// 2 for the de-installation and 0 for Cancel.
#pragma once

#include <QDialog>

class QRadioButton;

namespace quavel {

class InstallHelp;

class DlgSelect : public QDialog {
 public:
  enum Result { Cancelled = 0, Install = 1, DeInstall = 2 };

  DlgSelect(QWidget* parent, InstallHelp& help);

 private:
  // OK gives the chosen operation; with neither option chosen it does nothing, so that Enter
  // pressed twice does not start a de-installation.
  void Ok();

  QRadioButton* install_;
  QRadioButton* deInstall_;
};

}  // namespace quavel
