// The launcher: its text from script values, its folders and its removal.
#include <filesystem>
#include <string>
#include <vector>

#include "installer/ProgObj.h"
#include "tests/installer/InstallerTest.h"

namespace quavel::test {
namespace {

// The Exec value is escaped twice, once for its quotes and once as a desktop entry string: "$"
// becomes "\$" and then "\\$", and one backslash becomes four. "%" is doubled instead. Path and
// Name get only the string escape, so there a backslash becomes two and a tab becomes "\t".
TEST(LauncherText, ValuesFromTheScriptStayValues) {
  struct Case {
    std::string progPath;
    std::string exeName;
    std::string title;
    std::string exec;
    std::string path;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"/home/a/Quavel", "QUAVEL", "Quavel", R"("/home/a/Quavel/QUAVEL")", "/home/a/Quavel",
       "Quavel"},
      {"/home/a/Meine Lieder", "Q", "Lieder", R"("/home/a/Meine Lieder/Q")", "/home/a/Meine Lieder",
       "Lieder"},
      // Quotes, "$", "`" and "%" reach the program as characters of its name.
      {"/q/$(rm -rf ~)", "a\"b`c%f", "T", R"("/q/\\$(rm -rf ~)/a\\"b\\`c%%f")", "/q/$(rm -rf ~)",
       "T"},
      {"/q/back\\slash", "Q", "Ti\ttel", R"("/q/back\\\\slash/Q")", R"(/q/back\\slash)",
       R"(Ti\ttel)"},
  };
  for (const Case& c : cases) {
    InstallState state;
    state.ProgPath = c.progPath;
    state.ExeName = c.exeName;
    state.Title = c.title;
    // The whole text is compared, so the order of the keys and the final line end count too.
    const std::string expected = std::string("[Desktop Entry]\nType=Application\nName=") + c.name +
                                 "\nExec=" + c.exec + "\nPath=" + c.path + "\nTerminal=false\n";
    EXPECT_EQ(LauncherText(state), expected) << c.progPath;
  }
}

using LauncherTest = InstallerTest;

TEST_F(LauncherTest, ReplacesAnExistingLauncherAndStaysInItsFolder) {
  // The fields are ProgTitle, ProgPath, InstPath, ExeName and Title; the last one names the
  // launcher file.
  InstallState state{"Q", home + "/Q", medium, "Q", "Alt"};
  WriteFile(AppLauncher("Alt"), "alt");
  RecordingProgress progress;
  ProgObject hobj = CreateProgObj(state, &progress);
  // The home has no desktop folder here, so the launcher in the applications folder is the only
  // file.
  ASSERT_EQ(hobj.files, std::vector<std::string>{AppLauncher("Alt")});
  EXPECT_EQ(ReadFile(AppLauncher("Alt")), LauncherText(state));
  EXPECT_EQ(progress.events, (std::vector<std::string>{"action:Erzeuge Programm-Objekt", "file:"}));

  // A title never leads the launcher out of its folder.
  state.Title = "../../Ausbruch";
  // Progress may be null. The parent folder is compared as text, so a slash from the title left in
  // the file name would fail the check.
  hobj = CreateProgObj(state, nullptr);
  ASSERT_EQ(hobj.files.size(), 1u);
  EXPECT_EQ(std::filesystem::path(hobj.files[0]).parent_path(),
            home + "/.local/share/applications");
  EXPECT_TRUE(DestroyProgObj(hobj).empty());
  // `hobj` still lists its paths after the removal, which lets the test look for the file.
  EXPECT_FALSE(std::filesystem::exists(hobj.files[0]));
}

TEST_F(LauncherTest, DesktopFolderFromTheUserDirectories) {
  WriteFile(
      home + "/.config/user-dirs.dirs",
      "# "
      "Kommentar\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  // Asked before the folder exists, so the answer can come only from the settings file, with $HOME
  // expanded and the comment and the other key passed over.
  EXPECT_EQ(DesktopDir(), home + "/Schreibtisch");
  std::filesystem::create_directories(home + "/Schreibtisch");
  InstallState state;
  state.Title = "Q";
  const ProgObject hobj = CreateProgObj(state, nullptr);
  // The order counts: the applications folder comes first, then the desktop.
  EXPECT_EQ(hobj.files,
            (std::vector<std::string>{AppLauncher("Q"), home + "/Schreibtisch/Q.desktop"}));
  EXPECT_TRUE(DestroyProgObj(hobj).empty());
}

}  // namespace
}  // namespace quavel::test
