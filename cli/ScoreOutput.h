// The score outputs of quavel-convert: every chosen page as a PDF (drawn as printing draws it,
// cli/PdfOutput.h), one page as a PNG (drawn as the score view shows it) and one page as an
// SVG. PNG and SVG need Qt: only quavel-convert-score writes them, the other converter programs
// hand them over.
#pragma once

#include <string>
#include <vector>

#include "cli/ConvertOptions.h"
#include "model/Song.h"

namespace quavel::cli {

struct ScoreOutputResult {
  bool ok = true;
  std::string error;                 // German, when !ok
  std::vector<std::string> notices;  // e.g. a page range brought inside the score
};

// "pdf", "png" and "svg".
bool IsScoreOutput(const std::string& extension);

// Lays the song out and writes the output named by `options.output`; the file is replaced only
// when it has been written whole.
ScoreOutputResult WriteScoreOutput(const ConvertOptions& options, Song& song);

// The program that writes score outputs, or nullptr when this one does (or none can: a build
// without Qt refuses them with a message).
const char* ScoreOutputProgram();

}  // namespace quavel::cli
