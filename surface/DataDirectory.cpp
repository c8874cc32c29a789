/*
 * Probes the candidate folders in order for the music font file and falls back to the built-in
 * path, which is returned unchecked.
 */
#include "surface/DataDirectory.h"

#include <filesystem>
#include <system_error>

namespace quavel {
namespace {

bool HoldsMusicFont(const std::filesystem::path& dir) {
  std::error_code error;
  // With the error code overload, an unreadable or missing path counts as no font instead of
  // throwing.
  return std::filesystem::is_regular_file(dir / "fonts" / "QuavelClassic.otf", error);
}

}  // namespace

std::string FindDataDirectory(const std::string& programDir, const std::string& builtIn) {
  if (!programDir.empty()) {
    const std::filesystem::path program(programDir);
    for (const std::filesystem::path& candidate : {program / ".." / "share" / "quavel", program}) {
      if (HoldsMusicFont(candidate)) {
        std::string clean = candidate.lexically_normal().string();
        // lexically_normal keeps a trailing separator after a "." or ".." it removed.
        if (clean.size() > 1 && clean.back() == '/') clean.pop_back();
        return clean;
      }
    }
  }
  return builtIn;
}

}  // namespace quavel
