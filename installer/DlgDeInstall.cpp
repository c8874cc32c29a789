/*
 * Lays out a one-field dialog that asks for a directory and hands it back as typed. It neither
 * checks nor converts the path and removes nothing itself. OK and Cancel only set the dialog's
 * result, so Path() is meant to be read after an accepted exec().
 */
#include "installer/DlgDeInstall.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "installer/DialogParts.h"
#include "installer/InstallHelp.h"
#include "widgets/OkCancelHelp.h"

namespace quavel {

DlgDeInstall::DlgDeInstall(QWidget* parent, InstallHelp& help) : QDialog(parent) {
  setObjectName("DlgDeInstall");
  setWindowTitle("De-Installation");

  auto* frame = new QGroupBox("Programm-Pfad");
  frame->setObjectName(ControlName(101));
  // Read by CorrectPath, this default means the directory "Orvanti" in the user's home directory.
  path_ = new QLineEdit("C:\\Orvanti");
  path_->setObjectName(ControlName(102));
  path_->setMaxLength(255);
  path_->setMinimumWidth(360);
  auto* inner = new QVBoxLayout(frame);
  inner->addWidget(path_);

  auto* buttons = new QHBoxLayout;
  const OkCancelHelp row = AddOkCancelHelp(*buttons, {.help = "Hilfe"});
  buttons->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(row.ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(row.cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The lambda keeps a reference, so the help window must outlive this dialog.
  connect(row.help, &QPushButton::clicked, this, [&help] { help.ShowPanel(300); });
}

std::string DlgDeInstall::Path() const {
  return path_->text().toStdString();
}

}  // namespace quavel
