// Copying one file: blocks, the file bar, and every way a copy can fail.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "installer/Copy.h"
#include "tests/installer/InstallerTest.h"

namespace quavel::test {
namespace {

using CopyTest = InstallerTest;

// Runs Copy on small files and checks the return value, 0 or -1, together with the target's bytes
// and the bar values a RecordingProgress collected. Bar values belong to whole blocks and spread
// from 0 to 99: with n blocks, block i shows i * 99 / (n - 1) rounded down, so five blocks give 0,
// 24, 49, 74, 99. Failures in mid-copy are provoked from the SetFileBar callback or by a file size
// limit, and must leave no target behind.
TEST_F(CopyTest, FileBarFollowsTheWholeBlocks) {
  struct Case {
    std::size_t size;
    std::vector<std::string> bars;
  };
  const std::vector<Case> cases = {
      {0, {}},
      {kCopyBlock - 1, {}},
      {kCopyBlock, {"0"}},
      {10000, {"0", "99"}},  // two whole blocks and 1808 bytes
      {3 * kCopyBlock, {"0", "49", "99"}},
      {5 * kCopyBlock + 1, {"0", "24", "49", "74", "99"}},
  };
  for (const Case& c : cases) {
    const std::string data = Pattern(c.size);
    WriteFile(P("source"), data);
    RecordingProgress progress;
    ASSERT_EQ(Copy(P("source"), P("target"), progress, progress.cancel), 0) << c.size;
    EXPECT_EQ(ReadFile(P("target")), data) << c.size;
    EXPECT_EQ(progress.Of("bar"), c.bars) << c.size;
  }
}

TEST_F(CopyTest, BarValuesOfTheOverallBar) {
  // A single step has no span to divide by, so (0, 1) must still give 0; (1, 3) is 99 / 2 rounded
  // down.
  EXPECT_EQ(BarValue(0, 1), 0);
  EXPECT_EQ(BarValue(0, 2), 0);
  EXPECT_EQ(BarValue(1, 2), 99);
  EXPECT_EQ(BarValue(1, 3), 49);
  EXPECT_EQ(BarValue(2, 3), 99);
}

TEST_F(CopyTest, ProgramStaysExecutable) {
  WriteFile(P("prog"), "#!/bin/sh\n");
  std::filesystem::permissions(P("prog"), std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  RecordingProgress progress;
  ASSERT_EQ(Copy(P("prog"), P("copy"), progress, progress.cancel), 0);
  EXPECT_NE(std::filesystem::status(P("copy")).permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::none);
}

TEST_F(CopyTest, FailsWhenAFileCannotBeOpened) {
  WriteFile(P("source"), "abc");
  RecordingProgress progress;
  EXPECT_EQ(Copy(P("missing"), P("target"), progress, progress.cancel), -1);
  EXPECT_FALSE(std::filesystem::exists(P("target")));
  EXPECT_EQ(Copy(P("source"), P("no/such/folder/target"), progress, progress.cancel), -1);
  EXPECT_EQ(Copy(P(""), P("target"), progress, progress.cancel), -1);
  EXPECT_FALSE(std::filesystem::exists(P("target")));
}

TEST_F(CopyTest, SameFileIsNotEmptied) {
  const std::string data = Pattern(10000);
  WriteFile(P("sub/source"), data);
  RecordingProgress progress;
  // The second spelling reaches the same file by another path, so comparing the strings would not
  // catch it, and opening the target for writing would empty the source.
  for (const std::string& target : {P("sub/source"), P("sub/../sub/./source")}) {
    EXPECT_EQ(Copy(P("sub/source"), target, progress, progress.cancel), -1) << target;
    EXPECT_EQ(ReadFile(P("sub/source")), data) << target;
  }
}

TEST_F(CopyTest, SourceEndingEarlyFailsAndRemovesTheTarget) {
  WriteFile(P("source"), Pattern(3 * kCopyBlock));
  // Shrinks the source after the first block, as a medium taken out would.
  class Shrinking : public RecordingProgress {
   public:
    std::string source;
    // Copy calls this itself, so the source shrinks at a fixed moment: from 12288 to 4106 bytes,
    // ten bytes past the first block.
    void SetFileBar(int value) override {
      RecordingProgress::SetFileBar(value);
      std::filesystem::resize_file(source, kCopyBlock + 10);
    }
  } progress;
  progress.source = P("source");
  EXPECT_EQ(Copy(P("source"), P("target"), progress, progress.cancel), -1);
  EXPECT_FALSE(std::filesystem::exists(P("target")));
}

TEST_F(CopyTest, ShortWriteFailsAndRemovesTheTarget) {
  WriteFile(P("source"), Pattern(10000));
  // A file size limit makes the writes past 5000 bytes fail, as a full disk would.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process; once ignored, the write reports an error instead.
  auto* const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = 5000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  RecordingProgress progress;
  // The result is kept and checked after the limit and the handler are back, because both hold for
  // the whole process. The first 4096-byte block fits under 5000, the second does not.
  const int result = Copy(P("source"), P("target"), progress, progress.cancel);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(result, -1);
  EXPECT_FALSE(std::filesystem::exists(P("target")));
}

TEST_F(CopyTest, CancelStopsBetweenBlocksAndRemovesTheTarget) {
  WriteFile(P("source"), Pattern(4 * kCopyBlock));
  // The dialog's "~Abbruch" arrives while the first block is shown.
  class Cancelling : public RecordingProgress {
   public:
    void SetFileBar(int value) override {
      RecordingProgress::SetFileBar(value);
      cancel = true;
    }
  } cancelling;
  EXPECT_EQ(Copy(P("source"), P("target"), cancelling, cancelling.cancel), -1);
  // Four blocks would show 0, 33, 66 and 99; the lone 0 proves that the flag is looked at before
  // the second block is shown.
  EXPECT_EQ(cancelling.Of("bar"), std::vector<std::string>{"0"});
  EXPECT_FALSE(std::filesystem::exists(P("target")));
}

}  // namespace
}  // namespace quavel::test
