// What a test does when a program or service it needs is missing: in CI (the variable CI set)
// that is a failure, elsewhere a skip that names what is missing. Whether a program is there is
// decided by looking for it on the PATH, never by a run that failed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace quavel::test {

inline bool InCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0';
}

// True when `name` is an executable file in one of the PATH's folders.
inline bool HaveProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path == nullptr ? "" : path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace quavel::test

// Ends the test (or the SetUp it is in) because `what` is missing: failed in CI, else skipped.
#define QUAVEL_MISSING(what)                                             \
  do {                                                                   \
    if (::quavel::test::InCi()) GTEST_FAIL() << (what) << " is missing"; \
    GTEST_SKIP() << (what) << " is missing";                             \
  } while (false)

// Ends the test as QUAVEL_MISSING when the program `name` (from `package`) is not on the PATH.
#define QUAVEL_NEED_PROGRAM(name, package)                                           \
  do {                                                                               \
    if (!::quavel::test::HaveProgram(name))                                          \
      QUAVEL_MISSING(std::string("the program ") + (name) + " (" + (package) + ")"); \
  } while (false)
