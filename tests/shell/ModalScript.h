// Answers the modal dialogs a test provokes, in order, from inside their own event loops: the
// real message boxes and file dialogs of the program, clicked as a user would.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace quavel::test {

class ModalScript {
 public:
  using Answer = std::function<void(QWidget* modal)>;

  ModalScript() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }

  // Queues an answer; `what` names it in the record of dialogs seen.
  ModalScript& Then(Answer answer) {
    answers_.push_back(std::move(answer));
    return *this;
  }
  // A message box: click one of its standard buttons.
  ModalScript& Click(QMessageBox::StandardButton button) {
    return Then([button](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box && box->button(button)) box->button(button)->click();
    });
  }
  // A file dialog: type the path and accept, or cancel it with an empty path.
  ModalScript& ChooseFile(const std::string& path) {
    return Then([path](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) return;
      if (path.empty()) {
        dialog->reject();
        return;
      }
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
          ->setText(QString::fromStdString(path));
      QMetaObject::invokeMethod(dialog, "accept");
    });
  }

  bool done() const { return answers_.empty(); }
  // Titles and texts of the dialogs answered, in order ("title|text").
  const std::vector<std::string>& seen() const { return seen_; }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == last_ || !modal->isVisible() || answers_.empty()) return;
    last_ = modal;
    std::string record = modal->windowTitle().toStdString();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      // Appended apart: `"|" + std::string` trips GCC 12's false -Wrestrict at -O3.
      record += '|';
      record += box->text().toStdString();
    }
    seen_.push_back(record);
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    answer(modal);
  }

  QTimer timer_;
  QPointer<QWidget> last_;
  std::deque<Answer> answers_;
  std::vector<std::string> seen_;
};

}  // namespace quavel::test
