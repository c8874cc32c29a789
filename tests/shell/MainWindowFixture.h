// A main window of its own for each test, its profile and data in the test's scratch folder;
// whatever songs are left at the end are thrown away without questions.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <memory>

#include "shell/DocumentWindows.h"
#include "shell/MainWindow.h"
#include "shell/Profile.h"
#include "tests/shell/RecordingHelp.h"
#include "tests/support/ScratchDirTest.h"

namespace quavel::test {

class MainWindowFixture : public ScratchDirTest {
 protected:
  // Most tests get the window from SetUp; one that first sets up its surroundings or a profile
  // of its own asks for `Later` and calls OpenMainWindow itself.
  enum class Window { AtStart, Later };
  explicit MainWindowFixture(Window when = Window::AtStart) : when_(when) {}

  // Makes the window; the test shows it, after sizing it where it wants to.
  void SetUp() override {
    ScratchDirTest::SetUp();
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(P("config")));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(P("data")));
    if (when_ == Window::AtStart) OpenMainWindow();
  }
  void TearDown() override {
    if (window) {
      for (const auto& song : docs().songs().songs) song->modified = 0;
    }
    window.reset();
    ScratchDirTest::TearDown();
  }

  // A new main window with `profile`, in place of the one there is.
  void OpenMainWindow(const ProfileData& profile = {}) {
    window.reset();
    window = std::make_unique<MainWindow>(profile, help);
  }

  DocumentWindows& docs() { return window->documents(); }

  RecordingHelp help;
  std::unique_ptr<MainWindow> window;

 private:
  Window when_;
};

}  // namespace quavel::test
