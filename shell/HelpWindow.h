// The help window: a top-level window titled "Quavel Hilfe" that shows the German help pages
// (one per help panel, plus the index and the contents) with Back and Forward and working links
// between the pages. The main window owns one and asks it for panels. GUI thread only.
#pragma once

#include <QWidget>

class QString;
class QTextBrowser;

namespace quavel {

class HelpWindow : public QWidget {
 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows the page of a help panel and raises the window; a panel without a page shows the
  // contents, so a request never ends in an empty window.
  void ShowPanel(int panel);
  // Shows the alphabetical index or the table of contents and raises the window.
  void ShowIndex();
  void ShowContents();

 private:
  void ShowPage(const QString& page);

  QTextBrowser* pages_;  // owned by this widget as its child
};

}  // namespace quavel
