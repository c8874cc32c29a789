#include "resources/help/HelpPages.h"

namespace quavel {

QString HelpPanelPage(int panel) {
  return QStringLiteral(":/help/%1.html").arg(panel);
}

QString HelpIndexPage() {
  return QStringLiteral(":/help/index.html");
}

QString HelpContentsPage() {
  return QStringLiteral(":/help/contents.html");
}

QUrl HelpPageUrl(const QString& page) {
  // ":/help/x.html" becomes "qrc:/help/x.html", a URL that relative links resolve against.
  return QUrl(QStringLiteral("qrc") + page);
}

}  // namespace quavel
