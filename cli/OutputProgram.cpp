/*
 * Decides whether another converter program must write the output and, if so, replaces the process
 * by it, looking beside the running executable.
 */
#include "cli/OutputProgram.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace quavel::cli {

const char* ProgramFor(const OutputKind& output, std::string_view runningProgram) {
  if (!output.program || output.program == runningProgram) return nullptr;
  return output.program;
}

std::string HandOver(const char* program, char** argv) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string path =
      (error ? std::filesystem::path(program) : self.parent_path() / program).string();
  std::vector<char*> args{const_cast<char*>(path.c_str())};
  // argv[0] is skipped because the new path takes its place; execv needs the closing null pointer.
  for (char** a = argv + 1; *a; ++a) args.push_back(*a);
  args.push_back(nullptr);
  ::execv(path.c_str(), args.data());
  return "Konnte " + path + " nicht starten: " + std::strerror(errno);
}

}  // namespace quavel::cli
