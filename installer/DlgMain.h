// "Orvanti Installation": the program path (where to install) and the installation path
// (where the files come from). OK writes both into the state as Linux paths.
#pragma once

#include <QDialog>

class QLineEdit;

namespace quavel {

class InstallHelp;
struct InstallState;

class DlgMain : public QDialog {
 public:
  DlgMain(QWidget* parent, InstallState& state, InstallHelp& help);

 private:
  void Ok();

  InstallState& state_;
  QLineEdit* progPath_;
  QLineEdit* instPath_;
};

}  // namespace quavel
