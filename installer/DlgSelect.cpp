/*
 * Asks which operation to run and returns the answer as the dialog's result code, so there is no
 * getter to call afterwards. OK ends the dialog according to the checked button, and reject gives
 * 0, the value of Cancelled. Help opens its panel and leaves the dialog open.
 */
#include "installer/DlgSelect.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "installer/DialogParts.h"
#include "installer/InstallHelp.h"
#include "widgets/OkCancelHelp.h"

namespace quavel {

DlgSelect::DlgSelect(QWidget* parent, InstallHelp& help) : QDialog(parent) {
  setObjectName("DlgSelect");
  setWindowTitle("Operation auswählen");

  auto* frame = new QGroupBox("Installation");
  frame->setObjectName(ControlName(101));
  install_ = new QRadioButton("&Installation des Programmpaketes Orvanti");
  install_->setObjectName(ControlName(102));
  deInstall_ = new QRadioButton("&De-Installation des Programmpaketes");
  deInstall_->setObjectName(ControlName(103));
  auto* options = new QVBoxLayout(frame);
  options->addWidget(install_);
  options->addWidget(deInstall_);
  // Neither option is chosen at the start.
  auto* group = new QButtonGroup(this);
  // The group makes the two options exclusive: checking one clears the other.
  group->addButton(install_);
  group->addButton(deInstall_);

  auto* buttons = new QHBoxLayout;
  const OkCancelHelp row = AddOkCancelHelp(*buttons, {.help = "Hilfe"});
  buttons->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(row.ok, &QPushButton::clicked, this, &DlgSelect::Ok);
  connect(row.cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(row.help, &QPushButton::clicked, this, [&help] { help.ShowPanel(100); });
}

void DlgSelect::Ok() {
  if (install_->isChecked()) {
    // Install is 1, the same as QDialog::Accepted, but DeInstall is 2, so a test for Accepted
    // alone would miss the de-installation.
    done(Install);
  } else if (deInstall_->isChecked()) {
    done(DeInstall);
  }
}

}  // namespace quavel
