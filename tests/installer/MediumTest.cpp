// The installation medium of the build installs a Quavel into the home directory that starts
// from its launcher (its window seen on a private X server) and draws with its own music font.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "installer/GetInfos.h"
#include "installer/WorkerThread.h"
#include "tests/installer/InstallerTest.h"
#include "tests/support/MissingTool.h"

namespace quavel::test {
namespace {

namespace fs = std::filesystem;

int Shell(const std::string& command) {
  return std::system(command.c_str());
}

using MediumTest = InstallerTest;

TEST_F(MediumTest, InstallsAQuavelThatUsesItsOwnMusicFont) {
  InstallState state;
  GetInfos(state, QUAVEL_MEDIUM_DIR);
  EXPECT_EQ(state.ProgTitle, "Quavel");
  EXPECT_EQ(state.ProgPath, home + "/Quavel");
  RecordingProgress progress;
  ASSERT_EQ(WorkerThread(state, QUAVEL_MEDIUM_DIR, progress, progress.cancel), 1);

  const std::string target = home + "/Quavel";
  for (const char* file : {"quavel", "quavel-convert", "fonts/QuavelClassic.otf",
                           "examples/Abendlied.mus", "examples/TanzInEs.mus"})
    EXPECT_TRUE(fs::is_regular_file(target + "/" + file)) << file;
  const std::string launcher = ReadFile(AppLauncher("Quavel"));
  EXPECT_NE(launcher.find("Path=" + target), std::string::npos) << launcher;
  EXPECT_NE(launcher.find("quavel"), std::string::npos) << launcher;

  // The launcher's command starts Quavel: its main window comes up, with no message box.
  QUAVEL_NEED_PROGRAM("Xvfb", "xvfb");
  QUAVEL_NEED_PROGRAM("xwininfo", "x11-utils");
  const size_t exec = launcher.find("\nExec=");
  ASSERT_NE(exec, std::string::npos);
  const std::string command = launcher.substr(exec + 6, launcher.find('\n', exec + 1) - exec - 6);
  EXPECT_EQ(Shell("sh '" + std::string(QUAVEL_TESTS_DIR) + "/shows_main_window.sh' '" + target +
                  "' '" + command + "'"),
            0)
      << command;

  // The music font is registered for the user, and the installed converter draws with it.
  EXPECT_TRUE(fs::is_regular_file(home + "/.local/share/fonts/QuavelClassic.otf"));
  const std::string pdf = P("song.pdf");
  ASSERT_EQ(Shell("'" + target + "/quavel-convert' '" + target + "/examples/Abendlied.mus' '" +
                  pdf + "' 2>/dev/null"),
            0);
  EXPECT_EQ(Shell("pdffonts '" + pdf + "' | grep -q QuavelClassic"), 0);
  // The font came from the installation: with its file emptied there, the converter has none,
  // although the build's own font is still in place.
  { std::ofstream(target + "/fonts/QuavelClassic.otf", std::ios::trunc); }
  const std::string without = P("without.pdf");
  ASSERT_EQ(Shell("'" + target + "/quavel-convert' '" + target + "/examples/Abendlied.mus' '" +
                  without + "' 2>/dev/null"),
            0);
  EXPECT_NE(Shell("pdffonts '" + without + "' | grep -q QuavelClassic"), 0);
}

}  // namespace
}  // namespace quavel::test
