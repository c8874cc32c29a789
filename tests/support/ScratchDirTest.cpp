/*
 * Gives each test a directory named after its process and test, emptied before the test and
 * deleted after it. A derived fixture with its own SetUp must call this one before using P or
 * FileCount, which rely on dir.
 */
#include "tests/support/ScratchDirTest.h"

#include <unistd.h>

#include <algorithm>
#include <iterator>

namespace quavel::test {

void ScratchDirTest::SetUp() {
  // Named after process and test, so that parallel test processes never share one.
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("quavel-test-") + std::to_string(::getpid()) + "-" +
                     info->test_suite_name() + "-" + info->name();
  // A slash left in would nest directories, and TearDown would remove only the innermost.
  std::replace(name.begin(), name.end(), '/', '_');  // parameterised names hold slashes
  dir = std::filesystem::temp_directory_path() / name;
  // Process ids get reused, so an aborted run may have left files under this name.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
}

void ScratchDirTest::TearDown() {
  std::filesystem::remove_all(dir);
}

std::string ScratchDirTest::P(const std::string& name) const {
  return (dir / name).string();
}

std::size_t ScratchDirTest::FileCount() const {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir),
                                                std::filesystem::directory_iterator()));
}

}  // namespace quavel::test
