// Score outputs in a build without Qt: refused with a message.
#include "cli/ScoreOutput.h"

namespace quavel::cli {

bool IsScoreOutput(const std::string& extension) {
  return extension == "pdf" || extension == "png" || extension == "svg";
}

ScoreOutputResult WriteScoreOutput(const ConvertOptions&, Song&) {
  return {false, "Diese Ausgabe braucht eine Quavel-Version mit Qt.", {}};
}

const char* ScoreOutputProgram() {
  return nullptr;
}

}  // namespace quavel::cli
