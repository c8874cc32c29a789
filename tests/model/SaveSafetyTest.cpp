// Saving loses nothing: an edit made while the file is written, a symbolic link, a long file
// name, a killed writer, and the reasons a save fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "model/SongFile.h"
#include "tests/support/ScratchDirTest.h"
#include "tests/support/SongBuilder.h"

namespace quavel {
namespace {

namespace fs = std::filesystem;
using test::AddBar;
using test::NewTestSong;

using SaveSafetyTest = test::ScratchDirTest;

int BarsIn(const std::string& path) {
  auto song = NewTestSong();
  EXPECT_TRUE(ReadSongFile(*song, path).ok) << path;
  return song->tracks[0].barCount();
}

std::string Read(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
  return bytes;
}

// The save runs on a worker that is held inside its first write while the GUI thread may edit.
TEST_F(SaveSafetyTest, AnEditWhileTheFileIsWrittenKeepsTheSongModified) {
  for (const bool editDuringSave : {true, false}) {
    SCOPED_TRACE(editDuringSave ? "edit during the save" : "no edit");
    auto song = NewTestSong();
    AddBar(*song, 0, {{0, 16, 60}});
    song->modified = 1;
    std::promise<void> writing, edited;
    std::shared_future<void> mayGoOn = edited.get_future().share();
    bool first = true;
    const WriteFunction heldWrite = [&](int fd, const void* data, size_t size) -> ssize_t {
      if (std::exchange(first, false)) {
        writing.set_value();
        mayGoOn.wait();
      }
      return ::write(fd, data, size);
    };
    SongFileResult result;
    std::thread saveWorker([&] { result = WriteSongFile(*song, P("lied.mus"), heldWrite); });
    writing.get_future().wait();
    if (editDuringSave) {
      auto lock = song->Lock();
      AddBar(*song, 0, {{0, 16, 62}});
      song->modified = 1;
    }
    edited.set_value();
    saveWorker.join();
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(BarsIn(P("lied.mus")), 1);  // the file holds the song as it was copied
    EXPECT_EQ(song->modified, editDuringSave ? 1 : 0);
    EXPECT_EQ(song->name, "lied.mus");
  }
}

TEST_F(SaveSafetyTest, ALinkStaysALinkAndItsTargetIsReplaced) {
  fs::create_directory(dir / "echt");
  std::ofstream(P("echt/lied.mus")) << "alt";
  chmod(P("echt/lied.mus").c_str(), 0640);
  fs::create_symlink("echt/lied.mus", dir / "verweis.mus");      // relative
  fs::create_symlink(dir / "verweis.mus", dir / "zweiter.mus");  // a link to a link
  fs::create_symlink("echt/neu.mus", dir / "ins-leere.mus");     // the target is missing
  auto song = NewTestSong();
  AddBar(*song, 0, {{0, 16, 60}});
  for (const char* link : {"verweis.mus", "zweiter.mus"}) {
    SCOPED_TRACE(link);
    fs::remove(dir / "echt/lied.mus");
    std::ofstream(P("echt/lied.mus")) << "alt";
    chmod(P("echt/lied.mus").c_str(), 0640);
    song->modified = 1;
    ASSERT_TRUE(WriteSongFile(*song, P(link)).ok);
    EXPECT_TRUE(fs::is_symlink(dir / link));
    EXPECT_EQ(Read(P("echt/lied.mus")), EncodeSongFile(*song));
    EXPECT_EQ(fs::status(dir / "echt/lied.mus").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(song->path, P(link));  // the song keeps the name the user chose
  }
  ASSERT_TRUE(WriteSongFile(*song, P("ins-leere.mus")).ok);
  EXPECT_TRUE(fs::is_symlink(dir / "ins-leere.mus"));
  EXPECT_EQ(Read(P("echt/neu.mus")), EncodeSongFile(*song));
  EXPECT_EQ(FileCount(), 4u);  // the real folder and three links; no temporary file
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "echt"), fs::directory_iterator()), 2);
}

TEST_F(SaveSafetyTest, ALinkToADeviceOrACircleIsRefused) {
  fs::create_symlink("/dev/full", dir / "voll.mus");
  fs::create_symlink("kreis-b.mus", dir / "kreis-a.mus");
  fs::create_symlink("kreis-a.mus", dir / "kreis-b.mus");
  auto song = NewTestSong();
  struct Case {
    const char* name;
    const char* reason;
  };
  for (const Case& c :
       {Case{"voll.mus", "keine gewöhnliche Datei"}, Case{"kreis-a.mus", "bilden einen Kreis"}}) {
    const SongFileResult r = WriteSongFile(*song, P(c.name));
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.message.find(c.reason), std::string::npos) << r.message;
    EXPECT_TRUE(fs::is_symlink(dir / c.name));
  }
  EXPECT_EQ(FileCount(), 3u);
}

// The temporary name does not grow with the song's name: the longest name a folder takes saves.
TEST_F(SaveSafetyTest, TheLongestFileNameSaves) {
  auto song = NewTestSong();
  for (const size_t length : {248u, 255u}) {
    const std::string name = std::string(length - 4, 'a') + ".mus";
    const SongFileResult r = WriteSongFile(*song, P(name));
    EXPECT_TRUE(r.ok) << length << ": " << r.message;
  }
  EXPECT_EQ(FileCount(), 2u);
}

TEST_F(SaveSafetyTest, AFailedSaveSaysWhy) {
  auto song = NewTestSong();
  fs::create_directory(dir / "nur-lesen");
  chmod(P("nur-lesen").c_str(), 0555);
  const WriteFunction fullDisk = [](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  struct Case {
    std::string path;
    WriteFunction write;
    const char* reason;
  };
  std::vector<Case> cases = {
      {P("lied.mus"), fullDisk, "Der Datenträger ist voll."},
      {P("fehlt/lied.mus"), {}, "Der Ordner existiert nicht."},
      {P(std::string(256, 'n')), {}, "Der Dateiname ist zu lang."},
  };
  // Root may write anywhere.
  if (::geteuid() != 0)
    cases.push_back({P("nur-lesen/lied.mus"), {}, "Keine Schreibberechtigung."});
  for (const Case& c : cases) {
    const SongFileResult r = WriteSongFile(*song, c.path, c.write);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, std::string(MsgCannotSave) + " " + c.reason);
  }
  chmod(P("nur-lesen").c_str(), 0755);
}

// A writer in a process of its own: `dies` ends it in the middle of the file, otherwise it
// waits inside the write until killed. Returns once its temporary file exists.
pid_t StartWriter(const std::string& path, bool dies) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    const WriteFunction write = [&](int fd, const void* data, size_t size) -> ssize_t {
      (void)!::write(fd, data, size / 2);
      (void)!::write(ready[1], "x", 1);
      if (dies) _exit(0);
      for (;;) pause();
    };
    WriteFileAtomically(path, std::string(100000, 'q'), nullptr, write);
    _exit(1);
  }
  char c;
  (void)!::read(ready[0], &c, 1);
  close(ready[0]);
  close(ready[1]);
  return pid;
}

TEST_F(SaveSafetyTest, OpeningOrSavingRemovesTheLeftoversOfAKilledSave) {
  auto song = NewTestSong();
  ASSERT_TRUE(WriteSongFile(*song, P("lied.mus")).ok);
  ASSERT_TRUE(WriteSongFile(*song, P("anderes.mus")).ok);
  using Load = std::function<bool(const std::string&)>;
  const Load open = [](const std::string& path) {
    auto target = NewTestSong();
    return ReadSongFile(*target, path).ok;
  };
  const Load save = [&](const std::string& path) { return WriteSongFile(*song, path).ok; };
  for (const Load& touch : {open, save}) {
    const pid_t killed = StartWriter(P("lied.mus"), true);
    ASSERT_GT(killed, 0);
    ::waitpid(killed, nullptr, 0);
    const pid_t other = StartWriter(P("anderes.mus"), true);  // another song's leftover
    ::waitpid(other, nullptr, 0);
    const pid_t running = StartWriter(P("lied.mus"), false);
    ASSERT_GT(running, 0);
    EXPECT_EQ(FileCount(), 5u);
    ASSERT_TRUE(touch(P("lied.mus")));
    // The dead writer's file of this song goes; a running writer's and another song's stay.
    EXPECT_EQ(FileCount(), 4u);
    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
    ASSERT_TRUE(touch(P("lied.mus")));
    EXPECT_EQ(FileCount(), 3u);
    ASSERT_TRUE(touch(P("anderes.mus")));
    EXPECT_EQ(FileCount(), 2u);
  }
}

// Strg+C, a closed terminal or a polite kill while a file is written leaves no temporary file.
TEST_F(SaveSafetyTest, ASignalRemovesTheTemporaryFileBeingWritten) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      RemoveTemporariesOnSignals();
      AtomicReplacement output(P("klang.wav"));
      std::ofstream(output.tempPath()) << "halb fertig";
      (void)!::write(ready[1], "x", 1);
      for (;;) pause();
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(FileCount(), 1u);
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
    EXPECT_EQ(FileCount(), 0u);
  }
}

}  // namespace
}  // namespace quavel
