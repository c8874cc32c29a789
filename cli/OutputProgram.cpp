#include "cli/OutputProgram.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "cli/ScoreOutput.h"
#include "cli/WavOutput.h"

namespace quavel::cli {

const char* ProgramFor(const std::string& outputExtension) {
#ifdef QUAVEL_PDF_OUTPUT
  if (outputExtension == "pdf") return nullptr;  // every converter program writes PDFs itself
#endif
  if (IsScoreOutput(outputExtension)) return ScoreOutputProgram();
  if (outputExtension == "wav") return WavOutputProgram();
  return nullptr;
}

std::string HandOver(const char* program, char** argv) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string path = (error ? std::filesystem::path(program)
                                  : self.parent_path() / program).string();
  std::vector<char*> args{const_cast<char*>(path.c_str())};
  for (char** a = argv + 1; *a; ++a) args.push_back(*a);
  args.push_back(nullptr);
  ::execv(path.c_str(), args.data());
  return "Konnte " + path + " nicht starten: " + std::strerror(errno);
}

}  // namespace quavel::cli
