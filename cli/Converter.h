// The conversions of quavel-convert: read the input into a song, write the song as output.
#pragma once

#include <string>
#include <vector>

#include "cli/ConvertOptions.h"
#include "model/Song.h"

namespace quavel::cli {

struct ConvertResult {
  bool ok = true;
  std::string error;                 // one line, German, when !ok
  std::vector<std::string> notices;  // information the window would show; conversion goes on
};

struct OutputKind;

// `output` is the row of the output's extension (cli/FileKinds.h), nullptr when it has none.
ConvertResult Convert(const ConvertOptions& options, const OutputKind* output);

}  // namespace quavel::cli
