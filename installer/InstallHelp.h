// The help window "Installations-Hilfe": one German page per help panel of the installer's
// dialogs (100, 200, 300), compiled in under ":/install-help". Lives on the GUI thread.
#pragma once

#include <QTextBrowser>

namespace quavel {

class InstallHelp : public QTextBrowser {
 public:
  explicit InstallHelp(QWidget* parent = nullptr);

  // Shows the page of `panel` and brings the window up; a panel without a page shows nothing.
  void ShowPanel(int panel);
};

}  // namespace quavel
