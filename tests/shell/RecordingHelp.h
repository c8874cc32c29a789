// The main window's help for tests: records what was asked for; with `window` set, the panels,
// the index and the contents are also shown there.
#pragma once

#include <vector>

#include "shell/HelpDesk.h"
#include "shell/HelpWindow.h"

namespace quavel::test {

class RecordingHelp final : public HelpDesk {
 public:
  std::vector<int> panels;
  int indexShown = 0, contentsShown = 0, aboutShown = 0;
  HelpWindow* window = nullptr;

  void ShowPanel(int panel) override {
    panels.push_back(panel);
    if (window) window->ShowPanel(panel);
  }
  void ShowIndex() override {
    ++indexShown;
    if (window) window->ShowIndex();
  }
  void ShowContents() override {
    ++contentsShown;
    if (window) window->ShowContents();
  }
  void ShowAbout(QWidget&) override { ++aboutShown; }
};

}  // namespace quavel::test
