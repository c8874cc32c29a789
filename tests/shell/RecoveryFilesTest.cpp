// Recovery copies: written beside a description, found again only when their program is gone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "base/Codepage850.h"
#include "shell/RecoveryFiles.h"

namespace quavel {
namespace {

namespace fs = std::filesystem;

// The id of a process that has ended.
int EndedProcess() {
  const pid_t pid = fork();
  // _exit ends the child without running the exit handlers or flushing the buffers it inherited
  // from the test program.
  if (pid == 0) _exit(0);
  int status = 0;
  // Until it is waited for, an ended child keeps its process id as a zombie and could still pass
  // for running.
  waitpid(pid, &status, 0);
  return pid;
}

TEST(RecoveryFiles, CopiesOfEndedProgramsComeBackAsModifiedSongs) {
  // The process id in the name keeps test programs running at the same time out of each other's
  // folder.
  const fs::path dir = fs::temp_directory_path() / ("quavel-recovery-" + std::to_string(getpid()));
  fs::remove_all(dir);
  Song song;
  NewSong(song, 3);
  song.name = "Lied.MUS";
  song.path = "/home/anna/Lied.MUS";
  song.tracks[1].bars.push_back(NewBar());
  song.tracks[1].name = Cp850String::FromUtf8("Flöte");

  const RecoveryFiles mine(dir.string(), getpid());
  ASSERT_TRUE(mine.Write(song));
  EXPECT_TRUE(mine.Leftovers().empty());  // this program still runs

  const RecoveryFiles crashed(dir.string(), EndedProcess());
  ASSERT_TRUE(crashed.Write(song));
  // Both copies lie in the same folder now; only the one under the ended process id may come back.
  const std::vector<RecoveredSong> left = mine.Leftovers();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].name, "Lied.MUS");
  EXPECT_EQ(left[0].path, "/home/anna/Lied.MUS");

  Song restored;
  // Restoring starts from a fresh song, so the values checked below come from the copy.
  NewSong(restored, 0);
  ASSERT_TRUE(RestoreSong(left[0], restored));
  EXPECT_EQ(restored.name, "Lied.MUS");
  EXPECT_EQ(restored.path, "/home/anna/Lied.MUS");
  EXPECT_EQ(restored.modified, 1);
  EXPECT_EQ(restored.tracks[1].barCount(), 1);
  EXPECT_EQ(restored.tracks[1].name.ToUtf8(), "Flöte");

  RecoveryFiles::Discard(left[0]);
  // 3 is the number given to NewSong above. With both copies removed, an empty folder shows that
  // no description stayed behind.
  mine.Remove(3);
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quavel
