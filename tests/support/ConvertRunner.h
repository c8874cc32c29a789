// Test support: runs the real quavel-convert binary and gives back what it said.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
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

}  // namespace quavel::test
