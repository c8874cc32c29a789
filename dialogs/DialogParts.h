// Parts the song dialogs share: the OK, Cancel and Help buttons (ids 1, 2 and 998), entry
// fields known by their numeric ids, reading a number typed into an entry, and refusing a value
// with a short message. GUI thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <QValidator>
#include <functional>
#include <string>

class QLineEdit;

namespace quavel {

using HelpHandler = std::function<void(int panel)>;

// A modal song dialog named after its resource id ("dialog2001"). Help (998) and F1 show its
// help panel and leave it open.
class SongDialog final : public QDialog {
 public:
  SongDialog(QWidget* parent, int id, const QString& title, int helpPanel, HelpHandler showHelp);

  // Adds OK (1), Cancel (2) and Help (998) to the foot of the dialog's layout. OK runs
  // `checkAndApply` and closes the dialog when it returns true; a refused value keeps it open.
  // `okText` names the OK button after what it does ("Importieren").
  void AddButtons(std::function<bool()> checkAndApply,
                  const QString& okText = QStringLiteral("OK"));

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowHelp();

  int helpPanel_;
  HelpHandler showHelp_;
  std::function<bool()> checkAndApply_;
};

// An entry field named after its id ("id3001") showing `text` with the whole text selected.
QLineEdit* NewEntry(QDialog& dialog, int id, const QString& text);

// The decimal integer at the start of `text`, after optional blanks and with an optional sign;
// 0 when the text does not start with a number. Beyond the range of int it stops at its ends.
int LeadingInteger(const QString& text);

// Tells the user why the value of `field` is refused and puts the focus back on it, its text
// selected, so it can be typed again.
void RefuseEntry(QDialog& dialog, QLineEdit& field, const std::string& message);

// Song texts are stored in code page 850: characters it lacks cannot be typed.
class Cp850Validator final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override;
};

}  // namespace quavel
