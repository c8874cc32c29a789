/*
 * Runs a modal dialog that edits one bracket. The fields and radio buttons are filled from the
 * bracket first; the bracket itself stays untouched until exec returns Accepted, so a cancelled
 * dialog needs no undo. On OK the two staff texts go through ScanStaff, which falls back to the
 * old number, and the checked sign gives the kind. Help goes out through the caller's callback
 * while the dialog stays open.
 */
#include "score/BracketEditor.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <charconv>
#include <string>

#include "score/TabOrder.h"

namespace quavel {

namespace {

// "%d" at the start of the text, after blanks; the previous value when there is none or it
// does not fit.
int32_t ScanStaff(const QString& text, int32_t previous) {
  const std::string s = text.trimmed().toStdString();
  // from_chars takes a minus sign but no plus sign, so one leading plus is stepped over. It reads
  // up to the first character that is no digit: " +3x" gives 3.
  const char* first = s.data() + (!s.empty() && s[0] == '+' ? 1 : 0);
  int32_t value = 0;
  const auto result = std::from_chars(first, s.data() + s.size(), value);
  // Empty text gives invalid_argument and a number beyond int32_t, such as 99999999999, gives
  // result_out_of_range; both keep the previous value.
  return result.ec == std::errc() ? value : previous;
}

QLineEdit* StaffField(QDialog& dialog, int id, int32_t value) {
  auto* field = new QLineEdit(QString::number(value), &dialog);
  field->setObjectName(QStringLiteral("id%1").arg(id));
  field->selectAll();
  return field;
}

}  // namespace

bool DlgEditBracket(QWidget* parent, Bracket& bracket, const std::function<void(int)>& showHelp) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dialog2007"));
  dialog.setWindowTitle(QStringLiteral("Klammer bearbeiten"));
  QLineEdit* first = StaffField(dialog, 3016, bracket.firstStaff);
  QLineEdit* last = StaffField(dialog, 3017, bracket.lastStaff);
  // The two kinds show their own sign, as large as a picture.
  auto* square = new QRadioButton(QStringLiteral("["), &dialog);
  auto* brace = new QRadioButton(QStringLiteral("{"), &dialog);
  QFont sign = square->font();
  sign.setPointSize(sign.pointSize() * 2);
  square->setFont(sign);
  brace->setFont(sign);
  square->setObjectName(QStringLiteral("id3014"));
  brace->setObjectName(QStringLiteral("id3015"));
  (bracket.isBrace ? brace : square)->setChecked(true);

  auto* grid = new QGridLayout;
  auto* firstLabel = new QLabel(QStringLiteral("&von Spur"), &dialog);
  auto* lastLabel = new QLabel(QStringLiteral("&bis Spur"), &dialog);
  firstLabel->setBuddy(first);
  lastLabel->setBuddy(last);
  grid->addWidget(firstLabel, 0, 0);
  grid->addWidget(first, 0, 1);
  grid->addWidget(lastLabel, 1, 0);
  grid->addWidget(last, 1, 1);
  grid->addWidget(square, 0, 2);
  grid->addWidget(brace, 1, 2);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel =
      buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  QPushButton* help = buttons->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
  ok->setObjectName(QStringLiteral("id1"));
  cancel->setObjectName(QStringLiteral("id2"));
  help->setObjectName(QStringLiteral("id998"));
  ok->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // The captured reference stays valid because the connections die with the dialog, inside this
  // call. An empty callback makes the button and F1 do nothing.
  const auto showPanel = [&showHelp] {
    if (showHelp) showHelp(BracketEditorHelpPanel);
  };
  QObject::connect(help, &QPushButton::clicked, &dialog, showPanel);
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
  QObject::connect(f1, &QShortcut::activated, &dialog, showPanel);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(grid);
  layout->addWidget(buttons);
  OrderTabsAsLaidOut(dialog);
  first->setFocus();
  if (dialog.exec() != QDialog::Accepted) return false;
  // The staff numbers are stored without a range check; PlaceStaves and the page drawing skip a
  // bracket whose staves are not shown.
  bracket.firstStaff = ScanStaff(first->text(), bracket.firstStaff);
  bracket.lastStaff = ScanStaff(last->text(), bracket.lastStaff);
  bracket.isBrace = square->isChecked() ? 0 : 1;
  return true;
}

}  // namespace quavel
