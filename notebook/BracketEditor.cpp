#include "notebook/BracketEditor.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <charconv>
#include <optional>
#include <string>

#include "model/ScoreSettings.h"
#include "notebook/NotebookPage.h"
#include "notebook/NotebookValues.h"
#include "widgets/OkCancelHelp.h"
#include "widgets/TabOrder.h"

namespace quavel {

namespace {

// A bracket joins staves of the score, which has at most 16.
constexpr int LastStaff = MaxStaves - 1;

// "%d" at the start of the text, after blanks, when it is a staff number 0..15.
std::optional<int32_t> ScanStaff(const QString& text) {
  const std::string s = text.trimmed().toStdString();
  const char* first = s.data() + (!s.empty() && s[0] == '+' ? 1 : 0);
  int32_t value = 0;
  const auto result = std::from_chars(first, s.data() + s.size(), value);
  if (result.ec != std::errc() || value < 0 || value > LastStaff) return std::nullopt;
  return value;
}

// The staff number in `field`, or nothing after telling the user which numbers there are.
std::optional<int32_t> CheckedStaff(QDialog& dialog, QLineEdit* field, const char* label) {
  const std::optional<int32_t> staff = ScanStaff(field->text());
  if (!staff) RefuseValue(&dialog, field, RangeMessage(label, 0, LastStaff, ""));
  return staff;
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
  QPushButton* help = AddOkCancelHelp(*buttons).help;
  std::optional<int32_t> firstStaff, lastStaff;
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    // A staff outside the score is refused; the dialog stays open to correct it.
    firstStaff = CheckedStaff(dialog, first, "von Spur");
    if (!firstStaff) return;
    lastStaff = CheckedStaff(dialog, last, "bis Spur");
    if (lastStaff) dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  ConnectHelp(dialog, *help, [&showHelp] {
    if (showHelp) showHelp(BracketEditorHelpPanel);
  });
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(grid);
  layout->addWidget(buttons);
  OrderTabsAsLaidOut(dialog);
  first->setFocus();
  if (dialog.exec() != QDialog::Accepted) return false;
  bracket.firstStaff = *firstStaff;
  bracket.lastStaff = *lastStaff;
  bracket.isBrace = square->isChecked() ? 0 : 1;
  return true;
}

}  // namespace quavel
