/*
 * Runs one stack-allocated warning box per call, blocking the caller.
 */
#include "installer/InstallMessage.h"

#include <QMessageBox>

namespace quavel {

void ShowInstallMessage(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
  box.setObjectName("InstallMessage");
  // The nested event loop still delivers timers and queued calls meanwhile.
  box.exec();
}

}  // namespace quavel
