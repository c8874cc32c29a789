// Answers the modal dialogs a test provokes, in order, from inside their own event loops: the
// real message boxes and file dialogs of the program, clicked as a user would. A dialog that no
// answer is left for, that is not of the kind its answer expects, or whose answer failed, is a
// test failure and is closed, so that the test ends instead of hanging in its event loop.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace quavel::test {

class ModalScript {
 public:
  using Answer = std::function<void(QWidget* modal)>;

  ModalScript() {
    Live().push_back(this);
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  ~ModalScript() { std::erase(Live(), this); }
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  // Queues an answer; `what` names it in the record of dialogs seen.
  ModalScript& Then(Answer answer) {
    answers_.push_back({std::move(answer), {}});
    return *this;
  }
  // A dialog titled `title` that closes by itself (a progress dialog), perhaps before it is
  // seen: left alone when it comes, passed over when another comes first.
  ModalScript& MayPass(const std::string& title) {
    answers_.push_back({[](QWidget*) {}, title});
    return *this;
  }
  // A message box: click one of its standard buttons.
  ModalScript& Click(QMessageBox::StandardButton button) {
    return Then([button](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box || !box->button(button)) {
        ADD_FAILURE() << "expected a message box with the button " << button << ", got \""
                      << Describe(modal) << '"';
        return;
      }
      box->button(button)->click();
    });
  }
  // A file dialog: type the path and accept, or cancel it with an empty path.
  ModalScript& ChooseFile(const std::string& path) {
    return Then([path](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) {
        ADD_FAILURE() << "expected a file dialog, got \"" << Describe(modal) << '"';
        return;
      }
      if (path.empty()) {
        dialog->reject();
        return;
      }
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
          ->setText(QString::fromStdString(path));
      QMetaObject::invokeMethod(dialog, "accept");
    });
  }

  bool done() const {
    return std::all_of(answers_.begin(), answers_.end(),
                       [](const Step& step) { return !step.mayPass.empty(); });
  }
  // Titles and texts of the dialogs answered, in order ("title|text").
  const std::vector<std::string>& seen() const { return seen_; }

  // "title|text" of a message box, the title of any other window.
  static std::string Describe(QWidget* modal) {
    std::string record = modal->windowTitle().toStdString();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      // Appended apart: `"|" + std::string` trips GCC 12's false -Wrestrict at -O3.
      record += '|';
      record += box->text().toStdString();
    }
    return record;
  }

 private:
  // The scripts in existence, oldest first: only the newest answers, so that a test may keep an
  // earlier, finished script while a new one answers the next dialogs.
  static std::vector<ModalScript*>& Live() {
    static std::vector<ModalScript*> live;
    return live;
  }

  void Poll() {
    if (Live().empty() || Live().back() != this) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == last_ || !modal->isVisible()) return;
    last_ = modal;
    while (!answers_.empty() && !answers_.front().mayPass.empty() &&
           answers_.front().mayPass != modal->windowTitle().toStdString())
      answers_.pop_front();
    if (answers_.empty()) {
      ADD_FAILURE() << "unexpected dialog \"" << Describe(modal) << '"';
      Close(modal);
      return;
    }
    seen_.push_back(Describe(modal));
    Answer answer = std::move(answers_.front().answer);
    answers_.pop_front();
    const bool failedBefore = ::testing::Test::HasFailure();
    answer(modal);
    // A failed answer leaves its dialog open: close it and answer nothing more.
    if (!failedBefore && ::testing::Test::HasFailure()) {
      answers_.clear();
      if (modal && modal->isVisible()) Close(modal);
    }
  }

  static void Close(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
  }

  struct Step {
    Answer answer;
    std::string mayPass;  // the title of a dialog that may pass unanswered
  };

  QTimer timer_;
  QPointer<QWidget> last_;
  std::deque<Step> answers_;
  std::vector<std::string> seen_;
};

}  // namespace quavel::test
