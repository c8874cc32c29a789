// Removing an installation, and refusing directories that hold none.
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "installer/DeInstall.h"
#include "installer/GetInfos.h"
#include "installer/WorkerThread.h"
#include "tests/installer/InstallerTest.h"

namespace quavel::test {
namespace {

// Installs a small product from a temporary medium into a temporary home, then calls DeInstall and
// checks the returned flag and message together with what is left on disk. Install writes the
// script, lets GetInfos fill state from it and runs WorkerThread; DeInstall then gets the same
// state and medium. What may be deleted depends on the script, so the tests vary the disk, the
// typed path or the script itself. The user's own files must survive, whether they lie inside the
// directory, behind a link or outside.
class DeInstallTest : public InstallerTest {
 protected:
  InstallState state;

  // Installs a small product into ~/Quavel with a launcher in the menu and on the desktop.
  void Install() {
    // The Dirs and Files sections start with a count; a file entry is source, target and
    // description. The target C:\Quavel ends up as ~/Quavel.
    WriteFile(medium + "/Install.INI",
              Script({"[Title]", "Quavel", "C:\\Quavel", "QUAVEL", "Quavel", "[Dirs]", "2", "BIN",
                      "BIN\\SUB", "[Files]", "3", "QUAVEL,QUAVEL,Programm",
                      "LIED.MUS,BIN\\SUB\\LIED.MUS,Lied", "HILFE.TXT,HILFE.TXT,Hilfe"}));
    WriteFile(medium + "/QUAVEL", "prog");
    WriteFile(medium + "/LIED.MUS", "QMUS");
    WriteFile(medium + "/HILFE.TXT", "Hilfe");
    std::filesystem::create_directories(home + "/Desktop");
    GetInfos(state, medium);
    RecordingProgress progress;
    // A failed ASSERT leaves Install but not the test that called it.
    ASSERT_EQ(WorkerThread(state, medium, progress, progress.cancel), 1);
    ASSERT_TRUE(std::filesystem::exists(AppLauncher("Quavel")));
  }
};

TEST_F(DeInstallTest, RemovesEverythingItInstalled) {
  Install();
  // Typed as the dialog takes it.
  const DeInstallResult result = DeInstall("C:\\Quavel\\", state, medium);
  EXPECT_TRUE(result.removed);
  EXPECT_EQ(result.message, "Das Programm wurde erfolgreich gelöscht.");
  EXPECT_FALSE(std::filesystem::exists(home + "/Quavel"));
  EXPECT_FALSE(std::filesystem::exists(AppLauncher("Quavel")));
  EXPECT_FALSE(std::filesystem::exists(home + "/Desktop/Quavel.desktop"));
  EXPECT_TRUE(std::filesystem::exists(home + "/Desktop"));
}

TEST_F(DeInstallTest, KeepsTheUsersFilesAndSaysWhatRemains) {
  Install();
  WriteFile(home + "/Quavel/BIN/MEIN.MUS", "QMUS mein Lied");
  const DeInstallResult result = DeInstall(home + "/Quavel", state, medium);
  EXPECT_FALSE(result.removed);
  // Each directory comes before its contents. BIN and the root stay because MEIN.MUS keeps them
  // from being empty, while BIN/SUB holds nothing of the user's and goes.
  EXPECT_EQ(result.message,
            std::string("Das Programm wurde nicht vollständig gelöscht. Noch vorhanden:\n") + home +
                "/Quavel\n" + home + "/Quavel/BIN\n" + home + "/Quavel/BIN/MEIN.MUS");
  EXPECT_EQ(ReadFile(home + "/Quavel/BIN/MEIN.MUS"), "QMUS mein Lied");
  EXPECT_FALSE(std::filesystem::exists(home + "/Quavel/QUAVEL"));
  EXPECT_FALSE(std::filesystem::exists(home + "/Quavel/HILFE.TXT"));
  EXPECT_FALSE(std::filesystem::exists(home + "/Quavel/BIN/SUB"));
  EXPECT_FALSE(std::filesystem::exists(AppLauncher("Quavel")));
}

TEST_F(DeInstallTest, NeverDeletesThroughALink) {
  Install();
  // The user has put links to his own folder and file where the installation's were.
  namespace fs = std::filesystem;
  WriteFile(home + "/Eigene/SUB/LIED.MUS", "QMUS mein Lied");
  WriteFile(home + "/Notizen.txt", "meine Notizen");
  fs::remove_all(home + "/Quavel/BIN");
  // From here on the script's BIN\SUB\LIED.MUS leads through the link to the user's own song in
  // Eigene.
  fs::create_directory_symlink(home + "/Eigene", home + "/Quavel/BIN");
  fs::remove(home + "/Quavel/HILFE.TXT");
  fs::create_symlink(home + "/Notizen.txt", home + "/Quavel/HILFE.TXT");

  const DeInstallResult result = DeInstall(home + "/Quavel", state, medium);
  EXPECT_EQ(ReadFile(home + "/Eigene/SUB/LIED.MUS"), "QMUS mein Lied");
  EXPECT_TRUE(fs::is_directory(home + "/Eigene/SUB"));
  EXPECT_EQ(ReadFile(home + "/Notizen.txt"), "meine Notizen");
  // The links went as links, and with them the installation.
  EXPECT_TRUE(result.removed) << result.message;
  // symlink_status looks at the entry itself, so a leftover dangling link would count as existing
  // too.
  EXPECT_FALSE(fs::exists(fs::symlink_status(home + "/Quavel")));
}

TEST_F(DeInstallTest, RefusesADirectoryWithoutTheProgram) {
  Install();
  // The script lists these names as well, but the program file QUAVEL is missing here, and that
  // decides.
  WriteFile(home + "/Dokumente/HILFE.TXT", "meine Notizen");
  WriteFile(home + "/Dokumente/BIN/SUB/LIED.MUS", "mein Lied");
  const std::vector<std::string> typed = {"~", "C:\\", home + "/Dokumente", "", "/nirgends"};
  for (const std::string& path : typed) {
    const DeInstallResult result = DeInstall(path, state, medium);
    EXPECT_FALSE(result.removed) << path;
    EXPECT_NE(result.message.find("Es wurde nichts gelöscht."), std::string::npos) << path;
  }
  // The message names the resolved directory, home, and not the typed ~.
  EXPECT_EQ(DeInstall("~", state, medium).message,
            std::string("Im Verzeichnis ") + home + " ist das Programm QUAVEL nicht installiert. " +
                "Es wurde nichts gelöscht.");
  EXPECT_EQ(ReadFile(home + "/Dokumente/HILFE.TXT"), "meine Notizen");
  EXPECT_EQ(ReadFile(home + "/Dokumente/BIN/SUB/LIED.MUS"), "mein Lied");
  EXPECT_TRUE(std::filesystem::exists(home + "/Quavel/QUAVEL"));
  EXPECT_TRUE(std::filesystem::exists(AppLauncher("Quavel")));
}

TEST_F(DeInstallTest, RefusesWithoutTheScript) {
  Install();
  // state still holds what GetInfos read earlier; even so, a removal without the script on the
  // medium is refused.
  std::filesystem::remove(medium + "/Install.INI");
  EXPECT_FALSE(DeInstall(home + "/Quavel", state, medium).removed);
  EXPECT_TRUE(std::filesystem::exists(home + "/Quavel/QUAVEL"));
}

TEST_F(DeInstallTest, DeletesNothingOutsideTheDirectory) {
  // Seen from ~/Quavel, the entry .. is home and ..\NOTIZ.TXT is the note in it. Such entries are
  // passed over and not counted as remaining, so the removal still succeeds.
  WriteFile(medium + "/Install.INI",
            Script({"[Title]", "Q", "C:\\Quavel", "QUAVEL", "Q", "[Dirs]", "1", "..", "[Files]",
                    "3", "QUAVEL,QUAVEL,P", "X,..\\NOTIZ.TXT,X", "Y,\\..\\..\\NOTIZ.TXT,Y"}));
  GetInfos(state, medium);
  WriteFile(home + "/Quavel/QUAVEL", "prog");
  WriteFile(home + "/NOTIZ.TXT", "meine Notiz");
  const DeInstallResult result = DeInstall(home + "/Quavel", state, medium);
  EXPECT_TRUE(result.removed) << result.message;
  EXPECT_EQ(ReadFile(home + "/NOTIZ.TXT"), "meine Notiz");
  EXPECT_TRUE(std::filesystem::is_directory(home));
}

}  // namespace
}  // namespace quavel::test
