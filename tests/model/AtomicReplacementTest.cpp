// A file written by name into a temporary file and put in place only when complete.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "base/AtomicFile.h"
#include "tests/support/ScratchDirTest.h"

namespace quavel::test {
namespace {

namespace fs = std::filesystem;

class AtomicReplacementTest : public ScratchDirTest {
 protected:
  std::string Read(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes));
    return bytes;
  }
};

TEST_F(AtomicReplacementTest, OnlyACommittedFileTakesThePlaceOfTheOld) {
  std::ofstream(P("klang.wav")) << "alt";
  // An unusual mode, so that the check after the commit can tell whether the new file took over
  // the old one's permissions.
  chmod(P("klang.wav").c_str(), 0640);
  {
    // The inner scope ends without Commit(), so the destructor has to clean up.
    AtomicReplacement abandoned(P("klang.wav"));
    ASSERT_TRUE(abandoned.ok());
    std::ofstream(abandoned.tempPath()) << "halb";
  }
  EXPECT_EQ(Read(P("klang.wav")), "alt");
  EXPECT_EQ(FileCount(), 1u);  // the abandoned temporary file is gone

  AtomicReplacement done(P("klang.wav"));
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // Commit().
  std::ofstream(done.tempPath()) << "neu";
  ASSERT_TRUE(done.Commit());
  EXPECT_EQ(Read(P("klang.wav")), "neu");
  EXPECT_EQ(fs::status(P("klang.wav")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(FileCount(), 1u);

  // The directory does not exist, which must show in ok() and error() right after construction.
  AtomicReplacement nowhere(P("fehlt/klang.wav"));
  EXPECT_FALSE(nowhere.ok());
  EXPECT_FALSE(nowhere.error().empty());
}

}  // namespace
}  // namespace quavel::test
