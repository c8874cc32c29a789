// Drives the modal dialogs of a sequence that runs in nested event loops: each step waits
// until a modal window with the step's object name is up and acts on it. A modal window that
// no step expects is rejected and recorded, so a wrong sequence fails instead of hanging.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

namespace quavel::test {

class ModalDriver : public QObject {
 public:
  // Acts on the window; false when it is not ready yet (asked again on the next turn).
  using Action = std::function<bool(QWidget*)>;

  ModalDriver();

  void Expect(const QString& name, Action action);
  // A window that closes by itself, perhaps before the driver sees it: left alone.
  void MayPass(const QString& name);

  bool AllDone() const { return steps_.empty(); }
  // The object names of the modal windows no step expected.
  QStringList unexpected;

 private:
  void Turn();

  struct Step {
    QString name;
    Action action;
    bool mayPass = false;
  };
  std::deque<Step> steps_;
  QPointer<QWidget> handled_;  // the window of the last step, left alone while it stays up
  QTimer timer_;
};

// Clicks the button with object name `id` inside `window`.
void Click(QWidget* window, const char* id);
// Replaces the text of the line edit `id` inside `window`.
void Type(QWidget* window, const char* id, const QString& text);

}  // namespace quavel::test
