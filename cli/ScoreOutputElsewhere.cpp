// PNG and SVG pages in the converter programs without Qt: quavel-convert-score writes them, and
// such a job is handed over to it before any writer runs.
#include "cli/ScoreOutput.h"

namespace quavel::cli {
namespace {

ConvertResult WrittenElsewhere() {
  return {false, "Diese Ausgabe schreibt quavel-convert-score.", {}};
}

}  // namespace

ConvertResult WritePngOutput(const ConvertOptions&, Song&) {
  return WrittenElsewhere();
}

ConvertResult WriteSvgOutput(const ConvertOptions&, Song&) {
  return WrittenElsewhere();
}

}  // namespace quavel::cli
