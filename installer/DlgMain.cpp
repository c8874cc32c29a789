/*
 * Shows two path fields filled from the shared InstallState and writes them back only when OK is
 * pressed. Both texts pass through CorrectPath on the way back, while Cancel leaves the state as
 * it was. Whether the directories exist is not checked here.
 */
#include "installer/DlgMain.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "installer/DialogParts.h"
#include "installer/InstPath.h"
#include "installer/InstallHelp.h"
#include "installer/InstallState.h"
#include "widgets/OkCancelHelp.h"

namespace quavel {

namespace {

// The entries take paths of at most 255 characters.
constexpr int kPathLength = 255;

// The entry belongs to its frame through Qt's parent chain; the returned pointer is for reading
// the text later, not for deleting.
QLineEdit* AddPathFrame(QVBoxLayout* layout, int frameId, const QString& title, int entryId,
                        const std::string& text) {
  auto* frame = new QGroupBox(title);
  frame->setObjectName(ControlName(frameId));
  auto* entry = new QLineEdit(QString::fromStdString(text));
  entry->setObjectName(ControlName(entryId));
  entry->setMaxLength(kPathLength);
  entry->setMinimumWidth(360);
  auto* inner = new QVBoxLayout(frame);
  inner->addWidget(entry);
  layout->addWidget(frame);
  return entry;
}

}  // namespace

DlgMain::DlgMain(QWidget* parent, InstallState& state, InstallHelp& help)
    : QDialog(parent), state_(state) {
  setObjectName("DlgMain");
  setWindowTitle("Orvanti Installation");

  auto* layout = new QVBoxLayout(this);
  progPath_ = AddPathFrame(layout, 101, "Programmpfad", 102, state.ProgPath);
  instPath_ = AddPathFrame(layout, 103, "Installationspfad", 104, state.InstPath);

  auto* buttons = new QHBoxLayout;
  const OkCancelHelp row = AddOkCancelHelp(*buttons, {.ok = "&Ok", .cancel = "&Abbruch"});
  buttons->addStretch();
  layout->addLayout(buttons);
  // Ties the dialog to its layout's preferred size, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(row.ok, &QPushButton::clicked, this, &DlgMain::Ok);
  connect(row.cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(row.help, &QPushButton::clicked, this, [&help] { help.ShowPanel(200); });
}

void DlgMain::Ok() {
  // With the home directory "/home/u", the entry "C:\Orvanti\" is stored as "/home/u/Orvanti".
  state_.ProgPath = CorrectPath(progPath_->text().toStdString());
  state_.InstPath = CorrectPath(instPath_->text().toStdString());
  // Comes last, so that code running after exec() finds both paths already in the state.
  accept();
}

}  // namespace quavel
