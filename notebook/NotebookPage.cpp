/*
 * Shared base of the settings pages: it makes the controls, converts between field text and song
 * values, and starts the layout or repaint after a change. Typed numbers pass through ReadValue
 * and a range check; a refused one leads to a message and an empty result, on which the caller
 * must leave the song alone. While that message is up, refusing_ makes active() false, so handlers
 * that test it ignore the signals it causes.
 */
#include "notebook/NotebookPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <algorithm>
#include <cmath>

#include "layout/ScoreLayout.h"
#include "notebook/NotebookValues.h"

namespace quavel {

namespace {

QString IdName(int id) {
  return QStringLiteral("id%1").arg(id);
}

// Song texts are stored in code page 850: characters it lacks cannot be typed.
class Cp850Validator final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    const std::string utf8 = input.toStdString();
    // A round trip through the code page shows whether each character exists there: "ä" comes back
    // unchanged, "€" does not. Invalid, unlike Intermediate, makes the field drop the keystroke at
    // once.
    return Cp850String::FromUtf8(utf8).ToUtf8() == utf8 ? Acceptable : Invalid;
  }
};

}  // namespace

QString Mnemonic(const char* text) {
  QString result = QString::fromUtf8(text);
  // Literal ampersands are doubled first; in the other order the mnemonic's own "&" would be
  // doubled too. "A & ~B" becomes "A && &B".
  result.replace(QLatin1Char('&'), QStringLiteral("&&"));
  result.replace(QLatin1Char('~'), QLatin1Char('&'));
  return result;
}

NotebookPage::NotebookPage(Song& song, const NotebookHooks& hooks, int dialogId, int helpPanel,
                           QString tabText, QString statusText)
    : song_(song),
      hooks_(hooks),
      helpPanel_(helpPanel),
      tabText_(std::move(tabText)),
      statusText_(std::move(statusText)) {
  setObjectName(QStringLiteral("dialog%1").arg(dialogId));
}

void NotebookPage::Repaint() {
  if (hooks_.songChanged) hooks_.songChanged();
}

void NotebookPage::Rebreak() {
  BreakSystems(song_);
  Repaint();
}

void NotebookPage::Relayout() {
  // The run takes the song's lock itself, so callers release theirs before coming here.
  BuildScoreLayout(song_);
  Repaint();
}

QCheckBox* NotebookPage::Check(int id, const QString& text) {
  auto* box = new QCheckBox(text, this);
  box->setObjectName(IdName(id));
  return box;
}

QRadioButton* NotebookPage::Radio(int id, const QString& text) {
  auto* button = new QRadioButton(text, this);
  button->setObjectName(IdName(id));
  return button;
}

QPushButton* NotebookPage::Button(int id, const QString& text) {
  auto* button = new QPushButton(text, this);
  button->setObjectName(IdName(id));
  button->setAutoDefault(false);
  return button;
}

QLineEdit* NotebookPage::Entry(int id, int limit) {
  auto* field = new QLineEdit(this);
  field->setObjectName(IdName(id));
  field->setMaxLength(limit);
  field->setValidator(new Cp850Validator(field));
  return field;
}

QLabel* NotebookPage::Text(const QString& text) {
  return new QLabel(text, this);
}

QGroupBox* NotebookPage::Group(const QString& title) {
  return new QGroupBox(title, this);
}

void NotebookPage::ShowLength(QLineEdit* field, double millimetres, const char* suffix) {
  field->setText(QString::fromStdString(ShowValue(millimetres, suffix)));
  field->selectAll();
}

float NotebookPage::ReadLength(const QLineEdit* field, float previous, double scale) {
  const std::optional<double> value = ReadValue(field->text().toStdString());
  // No range is checked here. With the default scale "2,1" gives 21, while a field without a
  // number gives `previous` unscaled.
  return value ? static_cast<float>(*value * scale) : previous;
}

std::optional<float> NotebookPage::CheckedLength(QLineEdit* field, const char* label, double lowest,
                                                 double highest) {
  const std::optional<double> cm = ReadValue(field->text().toStdString());
  if (cm && InShownRange(*cm, lowest / 10.0, highest / 10.0)) {
    // The check tolerates rounded bounds, so the result is clamped to the exact ones. With a limit
    // of 12.3456 mm, shown as 1,235, typing "1,235" passes and is stored as 12.3456, not 12.35.
    return static_cast<float>(std::clamp(*cm * 10.0, lowest, highest));
  }
  Refuse(field, RangeMessage(label, lowest / 10.0, highest / 10.0, " cm"));
  return std::nullopt;
}

std::optional<int32_t> NotebookPage::CheckedCount(QLineEdit* field, const char* label, int lowest,
                                                  int highest) {
  const std::optional<double> n = ReadValue(field->text().toStdString());
  // Truncating before comparing lets "3,9" pass as 3 when the highest is 3. Testing the range
  // first also keeps the cast from overflowing on huge input.
  if (n && std::trunc(*n) >= lowest && std::trunc(*n) <= highest) {
    return static_cast<int32_t>(std::trunc(*n));
  }
  Refuse(field, RangeMessage(label, lowest, highest, ""));
  return std::nullopt;
}

void NotebookPage::Refuse(QLineEdit* field, const std::string& message) {
  refusing_ = true;
  // Blocks until the message is dismissed, so the flag covers both the loss of focus and its
  // return to the field.
  RefuseValue(this, field, message);
  refusing_ = false;
}

void RefuseValue(QWidget* parent, QLineEdit* field, const std::string& message) {
  QMessageBox::warning(parent, QStringLiteral("Quavel"), QString::fromStdString(message));
  field->setFocus();
  field->selectAll();
}

void NotebookPage::ShowText(QLineEdit* field, const Cp850String& text) {
  const QString shown = QString::fromStdString(text.ToUtf8());
  // Must precede setText(), which cuts at the maximum length. The limit only grows: 90 characters
  // in a field of 79 raise it to 90.
  field->setMaxLength(std::max(field->maxLength(), static_cast<int>(shown.size())));
  field->setText(shown);
}

Cp850String NotebookPage::TextOf(const QLineEdit* field, const Cp850String& stored, size_t limit) {
  const std::string typed = field->text().toStdString();
  // An untouched text of 90 characters is kept whole at a limit of 79; after an edit the text is
  // cut to 79.
  if (typed == stored.ToUtf8()) return stored;
  return Cp850String::FromUtf8(typed).Left(limit);
}

}  // namespace quavel
