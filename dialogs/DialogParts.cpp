/*
 * Gives the song dialogs their common frame: a title, a column of entries, and OK, Cancel and Help
 * at the foot. The dialog code builds its own layout first and then calls AddButtons, which stores
 * the check that OK runs. That check usually reads entries through LeadingInteger and, on a bad
 * value, calls RefuseEntry and returns false, which keeps the dialog open.
 */
#include "dialogs/DialogParts.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <climits>

#include "base/Codepage850.h"
#include "widgets/MessageBoxes.h"
#include "widgets/OkCancelHelp.h"
#include "widgets/TabOrder.h"

namespace quavel {

SongDialog::SongDialog(QWidget* parent, int id, const QString& title, int helpPanel,
                       HelpHandler showHelp)
    : QDialog(parent), helpPanel_(helpPanel), showHelp_(std::move(showHelp)) {
  setObjectName(QStringLiteral("dialog%1").arg(id));
  setWindowTitle(title);
}

void SongDialog::AddButtons(std::function<bool()> checkAndApply, const QString& okText) {
  checkAndApply_ = std::move(checkAndApply);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* help = AddOkCancelHelp(*buttons, {.ok = okText}).help;
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // A false result simply leaves the dialog running, with what was typed still in its fields.
    if (checkAndApply_()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
  // Without a layout set beforehand the buttons would exist but have no place.
  if (layout()) layout()->addWidget(buttons);
  OrderTabsAsLaidOut(*this);
}

void SongDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    ShowHelp();
    return;
  }
  QDialog::keyPressEvent(event);
}

void SongDialog::ShowHelp() {
  if (showHelp_) showHelp_(helpPanel_);
}

QLineEdit* NewEntry(QDialog& dialog, int id, const QString& text) {
  auto* field = new QLineEdit(text, &dialog);
  field->setObjectName(QStringLiteral("id%1").arg(id));
  field->selectAll();
  return field;
}

// Trailing text is ignored, so "120 BPM" gives 120, and " -7x" gives -7.
int LeadingInteger(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long value = 0;
  // Digits stop being added once value exceeds 2147483648, so "99999999999" stops at 9999999999,
  // far inside long long, and is returned as INT_MAX.
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // Past the range of int the value stays at its end, however many digits follow.
    if (value <= static_cast<long long>(INT_MAX) + 1)
      value = value * 10 + (text[i].unicode() - u'0');
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

void RefuseEntry(QDialog& dialog, QLineEdit& field, const std::string& message) {
  ShowMessage(&dialog, message);
  field.setFocus();
  field.selectAll();
}

// Text is acceptable when it survives the trip to code page 850 and back unchanged.
QValidator::State Cp850Validator::validate(QString& input, int&) const {
  const std::string utf8 = input.toStdString();
  return Cp850String::FromUtf8(utf8).ToUtf8() == utf8 ? Acceptable : Invalid;
}

}  // namespace quavel
