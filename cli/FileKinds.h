// The files quavel-convert reads and writes, each kind in one row: the extensions that choose
// it, the converter program that writes it and the function that does. The command line is
// matched against these tables once; everything after follows the row found.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/ConvertOptions.h"
#include "cli/Converter.h"
#include "model/Song.h"

namespace quavel::cli {

// Reads the input into the song, or writes the song as the output. A writer replaces the
// output only when it has written the whole file.
using FileJob = ConvertResult (*)(const ConvertOptions& options, Song& song);

struct InputKind {
  const char* name;
  std::vector<std::string_view> extensions;  // lower case, without the dot
  FileJob read;
};

struct OutputKind {
  const char* name;
  std::vector<std::string_view> extensions;  // lower case, without the dot
  // The converter program that writes this kind, nullptr when every one of them does
  // (cli/OutputProgram.h).
  const char* program;
  FileJob write;
};

const std::vector<InputKind>& InputKinds();
const std::vector<OutputKind>& OutputKinds();

// The row of a file by its extension in any letter case; nullptr when no row has it.
const InputKind* FindInputKind(const std::string& path);
const OutputKind* FindOutputKind(const std::string& path);

}  // namespace quavel::cli
