// Test support: runs the real quavel-convert binary and gives back what it said.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quavel::test {

struct ConvertRun {
  int status;       // exit status, -1 when the program did not exit normally
  std::string err;  // what it wrote to standard error
  std::string out;  // what it wrote to standard output
};

// Runs quavel-convert (path in QUAVEL_CONVERT) with `args` through the shell and waits for it.
inline ConvertRun RunConvert(const std::string& args) {
  // Standard error comes through the pipe, standard output through a file of its own.
  std::string outPath =
      (std::filesystem::temp_directory_path() / "quavel-convert-out-XXXXXX").string();
  const int outFd = ::mkstemp(outPath.data());
  if (outFd < 0) return {-1, "no file for standard output", ""};
  ::close(outFd);
  const std::string command = std::string(QUAVEL_CONVERT) + " " + args + " 2>&1 >'" + outPath + "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::string err;
  std::array<char, 512> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) err.append(buf.data(), n);
  const int status = pclose(pipe);
  std::ostringstream out;
  out << std::ifstream(outPath, std::ios::binary).rdbuf();
  std::filesystem::remove(outPath);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err, out.str()};
}

}  // namespace quavel::test
