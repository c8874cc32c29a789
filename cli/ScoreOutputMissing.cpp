// PNG and SVG pages in a build without Qt: refused with a message.
#include "cli/ScoreOutput.h"

namespace quavel::cli {
namespace {

ConvertResult NeedsQt() {
  return {false, "Diese Ausgabe braucht eine Quavel-Version mit Qt.", {}};
}

}  // namespace

ConvertResult WritePngOutput(const ConvertOptions&, Song&) {
  return NeedsQt();
}

ConvertResult WriteSvgOutput(const ConvertOptions&, Song&) {
  return NeedsQt();
}

}  // namespace quavel::cli
