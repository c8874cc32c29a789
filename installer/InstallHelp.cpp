/*
 * Shows numbered help pages from the program's Qt resources in a window of its own; a number
 * without a page leaves the window as it was.
 */
#include "installer/InstallHelp.h"

#include <QFile>
#include <QUrl>

namespace quavel {

InstallHelp::InstallHelp(QWidget* parent) : QTextBrowser(parent) {
  setObjectName("InstallHelp");
  setWindowFlag(Qt::Window);
  setWindowTitle("Installations-Hilfe");
  setOpenExternalLinks(false);
  resize(520, 420);
}

void InstallHelp::ShowPanel(int panel) {
  QString page = QString(":/install-help/%1.html").arg(panel);
  if (!QFile::exists(page)) return;
  // QFile takes the path as ":/", a URL needs the scheme: panel 200 becomes
  // "qrc:/install-help/200.html".
  setSource(QUrl(QString("qrc") + page));
  show();
  raise();
  activateWindow();
}

}  // namespace quavel
