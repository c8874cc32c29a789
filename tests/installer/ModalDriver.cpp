/*
 * Answers modal dialogs from a 5 ms timer, which keeps firing inside a dialog's own event loop
 * while the test's call is blocked there. Each turn compares the active modal window with the
 * front of a queue of steps and runs that step's action. Steps are queued before the sequence
 * starts and are used up in that order.
 */
#include "tests/installer/ModalDriver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QtTest/QTest>

namespace quavel::test {

ModalDriver::ModalDriver() {
  timer_.setInterval(5);
  connect(&timer_, &QTimer::timeout, this, &ModalDriver::Turn);
  timer_.start();
}

void ModalDriver::Expect(const QString& name, Action action) {
  steps_.push_back({name, std::move(action)});
}

void ModalDriver::MayPass(const QString& name) {
  steps_.push_back({name, [](QWidget*) { return true; }, true});
}

void ModalDriver::Turn() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || modal == handled_) return;
  // Optional steps are dropped only when another window turns up, so one queued last and never
  // seen keeps AllDone false.
  while (!steps_.empty() && steps_.front().mayPass && modal->objectName() != steps_.front().name)
    steps_.pop_front();
  if (steps_.empty() || modal->objectName() != steps_.front().name) {
    unexpected << modal->objectName();
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    return;
  }
  // On false the step stays in front and is tried again at the next tick.
  if (steps_.front().action(modal)) {
    handled_ = modal;
    steps_.pop_front();
  }
}

void Click(QWidget* window, const char* id) {
  auto* button = window->findChild<QAbstractButton*>(id);
  ASSERT_NE(button, nullptr) << id;
  QTest::mouseClick(button, Qt::LeftButton);
}

void Type(QWidget* window, const char* id, const QString& text) {
  auto* entry = window->findChild<QLineEdit*>(id);
  ASSERT_NE(entry, nullptr) << id;
  entry->selectAll();
  QTest::keyClicks(entry, text);
}

}  // namespace quavel::test
