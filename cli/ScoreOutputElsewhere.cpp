// Score outputs in the converter programs without Qt: quavel-convert-score writes them.
#include "cli/ScoreOutput.h"

namespace quavel::cli {

bool IsScoreOutput(const std::string& extension) {
  return extension == "pdf" || extension == "png" || extension == "svg";
}

ScoreOutputResult WriteScoreOutput(const ConvertOptions&, Song&) {
  return {false, std::string("Diese Ausgabe schreibt ") + ScoreOutputProgram() + ".", {}};
}

const char* ScoreOutputProgram() {
  return "quavel-convert-score";
}

}  // namespace quavel::cli
