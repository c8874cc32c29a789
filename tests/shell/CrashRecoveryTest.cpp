// Nothing lost on a crash: the real program is killed while a song has unsaved changes, and the
// next start offers the song back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QMessageBox>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "shell/DocumentWindows.h"
#include "shell/MainWindow.h"
#include "shell/Profile.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/shell/ModalScript.h"

namespace quavel::test {
namespace {

namespace fs = std::filesystem;

// Starts the program with the song named on its command line, on the offscreen platform and
// with its profile and data in `home`.
pid_t StartQuavel(const fs::path& home, const std::string& song) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    execl(QUAVEL_BINARY, QUAVEL_BINARY, song.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

int RecoveryCopies(const fs::path& dir) {
  int copies = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.path().extension() == ".MUS") ++copies;
  }
  return copies;
}

bool HasRecoveryCopy(const fs::path& dir) {
  return RecoveryCopies(dir) > 0;
}

// The window comes once the killed program has left its copies, with the profile it wrote.
class CrashRecoveryTest : public MainWindowFixture {
 protected:
  CrashRecoveryTest() : MainWindowFixture(Window::Later) {}
};

TEST_F(CrashRecoveryTest, AKilledProgramsSongsAreOfferedAtTheNextStart) {
  fs::create_directories(dir / "config/Quavel");
  // Copies every second; sound into a file, as there is no sound card here.
  std::ofstream(dir / "config/Quavel/Quavel.INI")
      << "[Quavel]\nRecoveryInterval=1\nAudioDriver=file\nAudioFile=" << P("probe.wav") << "\n";
  const fs::path recovery = dir / "data/Quavel/recovery";

  // An imported MIDI file is a song with unsaved changes.
  const pid_t pid = StartQuavel(dir, std::string(QUAVEL_MIDI_FIXTURES) + "/Temple.mid");
  ASSERT_GT(pid, 0);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!HasRecoveryCopy(recovery) && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_EQ(RecoveryCopies(recovery), 1);
  // A second song left by the same program: a copy of the first under another window number.
  for (const char* ext : {".MUS", ".txt"}) {
    const std::string stem = "quavel-" + std::to_string(pid) + "-";
    for (const auto& entry : fs::directory_iterator(recovery)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(stem, 0) == 0 && entry.path().extension() == ext) {
        fs::copy_file(entry.path(), recovery / (stem + "7" + ext));
        break;
      }
    }
  }

  OpenMainWindow(ReadProfile());
  window->show();
  ModalScript script;
  script.Click(QMessageBox::Yes);
  window->documents().OfferRecovery();
  EXPECT_TRUE(script.done());
  const auto songs = window->documents().songs().songs;
  ASSERT_EQ(songs.size(), 2u);
  for (const auto& song : songs) {
    window->documents().WaitForJobs(song.get());
    EXPECT_EQ(song->modified, 1);
    int bars = 0;
    for (const Track& track : song->tracks) bars += track.barCount();
    EXPECT_GT(bars, 0);
  }
  // Restored work survives another crash: the copies stay until each song is saved or closed
  // without saving.
  EXPECT_EQ(RecoveryCopies(recovery), 2);
  ModalScript save;
  save.ChooseFile(P("gerettet.mus"));
  window->documents().ActivateSongWindow(songs[0]->number);
  window->documents().SaveSong();
  window->documents().WaitForJobs(songs[0].get());
  EXPECT_TRUE(save.done());
  EXPECT_EQ(songs[0]->modified, 0);
  EXPECT_EQ(RecoveryCopies(recovery), 1);
  ModalScript discard;
  discard.Click(QMessageBox::No);
  window->documents().ActivateSongWindow(songs[1]->number);
  window->documents().CloseCurrentSong();
  EXPECT_TRUE(discard.done());
  EXPECT_EQ(window->documents().songs().songs.size(), 1u);
  EXPECT_EQ(RecoveryCopies(recovery), 0);
}

// Options are not taken: a German usage line and exit code 1, before any window.
TEST(CommandLine, UnknownOptionsAreRefused) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], 2);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execl(QUAVEL_BINARY, QUAVEL_BINARY, "--hilfe", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  std::string err;
  char buffer[256];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) err.append(buffer, n);
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(err.find("Aufruf: quavel"), std::string::npos) << err;
}
}  // namespace
}  // namespace quavel::test
