// Test support: runs the real quavel-convert binary and gives each test a scratch directory.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace quavel::test {

struct ConvertRun {
  int status;       // exit status, -1 when the program did not exit normally
  std::string err;  // what it wrote to standard error
};

// Runs quavel-convert (path in QUAVEL_CONVERT) with `args` through the shell.
inline ConvertRun RunConvert(const std::string& args) {
  const std::string command = std::string(QUAVEL_CONVERT) + " " + args + " 2>&1 >/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string err;
  std::array<char, 512> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) err.append(buf.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

// A fixture with an empty directory of its own, removed after the test.
class ScratchDirTest : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("quavel-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The path of `name` inside the scratch directory.
  std::string P(const std::string& name) const { return (dir / name).string(); }
};

}  // namespace quavel::test
