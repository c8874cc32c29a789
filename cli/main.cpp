// quavel-convert: the file jobs of Quavel without a window.
#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/AtomicFile.h"
#include "cli/ConvertOptions.h"
#include "cli/Converter.h"
#include "cli/FileKinds.h"
#include "cli/OutputProgram.h"

int main(int argc, char** argv) {
  using namespace quavel::cli;
  // The PDF writer takes and frees a buffer of megabytes for every page: kept in the heap
  // instead of being mapped and unmapped each time, its pages are touched only once.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  // Strg+C or a closed terminal leaves no half-written output behind.
  quavel::RemoveTemporariesOnSignals();
  ConvertOptions options;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (auto error = ParseConvertOptions(args, options)) {
    std::fprintf(stderr, "quavel-convert: %s\n", error->c_str());
    return 1;
  }
  if (options.help) {
    std::fputs(UsageText, stdout);
    return 0;
  }
  const OutputKind* output = FindOutputKind(options.output);
  if (const char* program = output ? ProgramFor(*output, QUAVEL_CONVERT_PROGRAM) : nullptr) {
    std::fprintf(stderr, "quavel-convert: %s\n", HandOver(program, argv).c_str());
    return 1;
  }
  const ConvertResult result = Convert(options, output);
  for (const std::string& notice : result.notices) {
    std::fprintf(stderr, "quavel-convert: %s\n", notice.c_str());
  }
  if (!result.ok) {
    std::fprintf(stderr, "quavel-convert: %s\n", result.error.c_str());
    return 1;
  }
  return 0;
}
