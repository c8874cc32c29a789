// What a command (poppler's pdftotext, pdffonts, pdfinfo) writes to standard output; empty when
// it fails or is missing.
#pragma once

#include <cstdio>
#include <string>

namespace quavel::test {

inline std::string CommandOutput(const std::string& command) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  return pclose(pipe) == 0 ? out : std::string();
}

}  // namespace quavel::test
