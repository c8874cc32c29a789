// What the main window's help asks for: a help panel (menu items, dialogs, the main window's
// own), the help index, the help contents, and the about dialog. The program gives the main
// window its help window; tests record what was asked.
//
// GUI thread only.
#pragma once

class QWidget;

namespace quavel {

class HelpDesk {
 public:
  virtual ~HelpDesk() = default;
  virtual void ShowPanel(int panel) = 0;
  virtual void ShowIndex() = 0;
  virtual void ShowContents() = 0;
  // The about dialog of command 1020, modal in front of `parent`.
  virtual void ShowAbout(QWidget& parent) = 0;
};

}  // namespace quavel
