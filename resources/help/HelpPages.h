// Where the German help pages live: one page per help panel number, plus the index and the
// contents page, compiled into the program as Qt resources under ":/help". The pages link to
// each other by relative file names ("3111.html").
#pragma once

#include <QString>
#include <QUrl>

namespace quavel {

// Resource path of the page for a help panel, ":/help/<panel>.html"; the page may not exist.
QString HelpPanelPage(int panel);
// Resource paths of the alphabetical index and of the table of contents.
QString HelpIndexPage();
QString HelpContentsPage();
// The URL under which a page path (":/help/...") is shown and its relative links resolve.
QUrl HelpPageUrl(const QString& page);

}  // namespace quavel
