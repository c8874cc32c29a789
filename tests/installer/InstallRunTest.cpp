// Whole installation runs from a temporary medium into a temporary home.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "installer/Fonts.h"
#include "installer/GetInfos.h"
#include "installer/WorkerThread.h"
#include "tests/installer/InstallerTest.h"
#include "tests/support/MissingTool.h"

namespace quavel::test {
namespace {

// Runs the installer's WorkerThread from a medium the test has written and checks the files,
// launchers, fonts and progress events that result. MakeMedium must come first: it writes the
// script and its files, then lets GetInfos fill state, which Run hands to WorkerThread. A run
// makes the directories, copies the files in script order, writes the launchers, registers the
// fonts and returns 1; a failure or a cancel ends it with 0 and keeps the files copied before.
// Fonts and child programs are also tried directly, without a run.
std::vector<std::string> ProductScript() {
  return {
      "[Title]",
      "Quavel",
      "C:\\Quavel",
      "QUAVEL; das Programm",
      "Quavel Liededitor",
      "[Dirs]",
      "2",
      "BIN",
      "BIN\\SUB",
      "[Files]",
      "3",
      "QUAVEL,QUAVEL,Programm",
      "PROG.EXE,BIN\\PROG.EXE,Hilfsprogramm",
      "DATA.BIN,BIN\\SUB\\DATA.BIN,Daten",
      "[Fonts]",
      "1",
      "Musik",
  };
}

class InstallRunTest : public InstallerTest {
 protected:
  // Connects the steps of one test: ProgPath can be changed here between MakeMedium and Run to
  // send the run to another target.
  InstallState state;

  // Writes the script with `lineEnd` and the files it names onto the medium.
  void MakeMedium(const std::vector<std::string>& script, const std::string& lineEnd = "\r\n") {
    WriteFile(medium + "/Install.INI", Script(script, lineEnd));
    WriteFile(medium + "/QUAVEL", "#!/bin/sh\n");
    std::filesystem::permissions(medium + "/QUAVEL", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    WriteFile(medium + "/PROG.EXE", Pattern(100));
    WriteFile(medium + "/DATA.BIN", Pattern(10000));
    // The script names the font Musik. The first three match it whatever their case and have font
    // endings; Musik.txt drops out by its ending and Andere.otf by its name.
    WriteFile(medium + "/MUSIK.PFB", "pfb");
    WriteFile(medium + "/musik.afm", "afm neu");
    WriteFile(medium + "/Musik.ttf", "ttf");
    WriteFile(medium + "/Musik.txt", "kein Zeichensatz");
    WriteFile(medium + "/Andere.otf", "andere Schrift");
    GetInfos(state, medium);
  }

  int Run(RecordingProgress& progress) {
    return WorkerThread(state, medium, progress, progress.cancel);
  }

  std::string Target(const std::string& name) const { return home + "/Quavel/" + name; }
};

class LineEndTest : public InstallRunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LineEndTest, InstallsDirectoriesFilesLauncherAndFonts) {
  MakeMedium(ProductScript(), GetParam());
  std::filesystem::create_directories(home + "/Desktop");
  const std::string fontDir = home + "/.local/share/fonts";
  // An older file of the same name is already there; the run must leave its text alone and still
  // copy the other two.
  WriteFile(fontDir + "/musik.afm", "afm alt");

  RecordingProgress progress;
  ASSERT_EQ(Run(progress), 1);

  EXPECT_TRUE(std::filesystem::is_directory(Target("BIN/SUB")));
  EXPECT_EQ(ReadFile(Target("QUAVEL")), "#!/bin/sh\n");
  EXPECT_EQ(ReadFile(Target("BIN/PROG.EXE")), Pattern(100));
  EXPECT_EQ(ReadFile(Target("BIN/SUB/DATA.BIN")), Pattern(10000));

  // The last two entries come from the launcher and font steps, which clear the file line.
  const std::vector<std::string> files = {"QUAVEL => QUAVEL", "PROG.EXE => BIN\\PROG.EXE",
                                          "DATA.BIN => BIN\\SUB\\DATA.BIN", "", ""};
  EXPECT_EQ(progress.Of("file"), files);
  const std::vector<std::string> actions = {"Installiere Programm:", "Installiere Hilfsprogramm:",
                                            "Installiere Daten:", "Erzeuge Programm-Objekt",
                                            "Registriere Zeichensätze..."};
  EXPECT_EQ(progress.Of("action"), actions);
  // Only DATA.BIN has whole blocks: two of them and 1808 bytes.
  EXPECT_EQ(progress.Of("bar"), (std::vector<std::string>{"0", "99"}));
  // Three files give 0 * 99 / 2, 1 * 99 / 2 and 2 * 99 / 2, rounded down; the launcher and the
  // fonts add no step.
  EXPECT_EQ(progress.Of("total"), (std::vector<std::string>{"0", "49", "99"}));

  // The script's program line reads "QUAVEL; das Programm", and the part from the semicolon on
  // must not reach Exec.
  const std::string launcher =
      std::string("[Desktop Entry]\nType=Application\nName=Quavel Liededitor\nExec=\"") + home +
      "/Quavel/QUAVEL\"\nPath=" + home + "/Quavel\nTerminal=false\n";
  EXPECT_EQ(ReadFile(AppLauncher("Quavel Liededitor")), launcher);
  EXPECT_EQ(ReadFile(home + "/Desktop/Quavel Liededitor.desktop"), launcher);

  EXPECT_EQ(ReadFile(fontDir + "/MUSIK.PFB"), "pfb");
  EXPECT_EQ(ReadFile(fontDir + "/Musik.ttf"), "ttf");
  EXPECT_EQ(ReadFile(fontDir + "/musik.afm"), "afm alt");
  EXPECT_FALSE(std::filesystem::exists(fontDir + "/Musik.txt"));
  EXPECT_FALSE(std::filesystem::exists(fontDir + "/Andere.otf"));
}

INSTANTIATE_TEST_SUITE_P(Scripts, LineEndTest, ::testing::Values("\r\n", "\n"),
                         [](const auto& info) {
                           // Names of test instances may not hold control characters, so the line
                           // end cannot serve as its own name; its first character picks a
                           // readable one.
                           return std::string(info.param[0] == '\r' ? "CrLf" : "Lf");
                         });

TEST_F(InstallRunTest, FontRegistrationRunsFcCache) {
  QUAVEL_NEED_PROGRAM("fc-cache", "fontconfig");
  MakeMedium(ProductScript());
  RecordingProgress progress;
  const FontRegistration fonts =
      RegisterFonts(InstallScript{ReadFile(medium + "/Install.INI")}, state, progress);
  // The font folder holds nothing beforehand here, so MUSIK.PFB, musik.afm and Musik.ttf are all
  // copied.
  EXPECT_EQ(fonts.copied.size(), 3u);
  ASSERT_TRUE(fonts.cacheStatus.has_value());
  EXPECT_EQ(*fonts.cacheStatus, 0);
  // fontconfig wrote its cache for the font folder where the test's configuration says.
  EXPECT_FALSE(std::filesystem::is_empty(home + "/.cache/fontconfig"));
}

TEST_F(InstallRunTest, NoFontsNoCacheRun) {
  MakeMedium({"[Title]", "Q", "C:\\Quavel", "QUAVEL", "Q", "[Fonts]", "0"});
  RecordingProgress progress;
  const FontRegistration fonts =
      RegisterFonts(InstallScript{ReadFile(medium + "/Install.INI")}, state, progress);
  EXPECT_FALSE(fonts.cacheStatus.has_value());
  EXPECT_TRUE(progress.events.empty());
}

TEST_F(InstallRunTest, ChildProgramRunsWithoutAShell) {
  EXPECT_EQ(RunProgram("sh", {"-c", "exit 3"}), 3);
  // A ";" in an argument stays part of the argument.
  EXPECT_EQ(RunProgram("test", {"a;b", "=", "a;b"}), 0);
  EXPECT_EQ(RunProgram("quavel-no-such-program", {}), -1);
}

TEST_F(InstallRunTest, MissingSourceStopsTheRun) {
  MakeMedium(ProductScript());
  // PROG.EXE is the second of three files: QUAVEL is copied by then and stays, while DATA.BIN, the
  // launcher and the fonts come later and are not reached.
  std::filesystem::remove(medium + "/PROG.EXE");
  RecordingProgress progress;
  EXPECT_EQ(Run(progress), 0);
  EXPECT_EQ(ReadFile(Target("QUAVEL")), "#!/bin/sh\n");
  EXPECT_FALSE(std::filesystem::exists(Target("BIN/PROG.EXE")));
  EXPECT_FALSE(std::filesystem::exists(Target("BIN/SUB/DATA.BIN")));
  EXPECT_FALSE(std::filesystem::exists(AppLauncher("Quavel Liededitor")));
  EXPECT_FALSE(std::filesystem::exists(home + "/.local/share/fonts"));
}

TEST_F(InstallRunTest, RunFailsWithoutScriptOrTarget) {
  // Without the guard the directory would be made in the root folder; its name is unique and
  // the file it would copy is missing, so a failing run leaves nothing else behind.
  const std::string dir = "quavel-installer-test-" + std::to_string(::getpid());
  MakeMedium({"[Title]", "Q", "", "Q", "Q", "[Dirs]", "1", dir, "[Files]", "1", "FEHLT,FEHLT,F"});
  ASSERT_EQ(state.ProgPath, "");
  RecordingProgress progress;
  EXPECT_EQ(Run(progress), 0);
  // Noted before the clean-up and checked after it, so the directory is gone even when the check
  // fails.
  const bool madeInRoot = std::filesystem::exists("/" + dir);
  std::filesystem::remove_all("/" + dir);
  EXPECT_FALSE(madeInRoot);

  // With a usable target, the missing script in P("leer") is the one reason left to fail, and it
  // must show before any event or directory.
  state.ProgPath = home + "/Quavel";
  EXPECT_EQ(WorkerThread(state, P("leer"), progress, progress.cancel), 0);
  EXPECT_TRUE(progress.events.empty());
  EXPECT_FALSE(std::filesystem::exists(state.ProgPath));
}

TEST_F(InstallRunTest, EntryCopiedOntoItselfFailsAndKeepsTheSource) {
  MakeMedium({"[Title]", "Q", "C:\\Quavel", "QUAVEL", "Q", "[Files]", "1", "DATA.BIN,DATA.BIN,D"});
  // Source and target become the same file; a copy that emptied its target first would destroy
  // DATA.BIN on the medium.
  state.ProgPath = state.InstPath;
  RecordingProgress progress;
  EXPECT_EQ(Run(progress), 0);
  EXPECT_EQ(ReadFile(medium + "/DATA.BIN"), Pattern(10000));
  EXPECT_FALSE(std::filesystem::exists(AppLauncher("Q")));
}

TEST_F(InstallRunTest, CancelDuringACopyKeepsTheFilesBefore) {
  MakeMedium(ProductScript());
  RecordingProgress progress;
  progress.cancelAtFile = "DATA.BIN => BIN\\SUB\\DATA.BIN";
  // A run returns 0 or 1, so -1 would show that the worker never stored a result. The join makes
  // its write visible before the check reads it.
  int result = -1;
  std::thread worker([&] { result = Run(progress); });
  worker.join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFile(Target("QUAVEL")), "#!/bin/sh\n");
  EXPECT_EQ(ReadFile(Target("BIN/PROG.EXE")), Pattern(100));
  EXPECT_FALSE(std::filesystem::exists(Target("BIN/SUB/DATA.BIN")));
  // The complete file shows 0 and 99, so this copy ended after its first whole block.
  EXPECT_EQ(progress.Of("bar"), std::vector<std::string>{"0"});
  EXPECT_FALSE(std::filesystem::exists(AppLauncher("Quavel Liededitor")));
}

}  // namespace
}  // namespace quavel::test
