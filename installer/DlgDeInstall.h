// "De-Installation": the directory to remove the installation from. exec() is accepted with
// the typed path in Path().
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace quavel {

class InstallHelp;

class DlgDeInstall : public QDialog {
 public:
  DlgDeInstall(QWidget* parent, InstallHelp& help);

  std::string Path() const;

 private:
  QLineEdit* path_;
};

}  // namespace quavel
