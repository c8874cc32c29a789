/*
 * Small helpers that report into the caller's ConvertResult: a corrected page adds a notice, a
 * failed save sets the error.
 */
#include "cli/ScorePages.h"

#include <algorithm>

#include "base/AtomicFile.h"

namespace quavel::cli {

int PageInScore(int page, int pageCount, ConvertResult& result) {
  // The upper bound is at least 1, as clamp needs: page 7 of 3 becomes 3, and an empty score gives
  // 1.
  const int inside = std::clamp(page, 1, std::max(pageCount, 1));
  if (inside != page) {
    result.notices.push_back("Seite " + std::to_string(page) + " gibt es nicht; die Partitur hat " +
                             std::to_string(pageCount) + " Seiten. Es wird Seite " +
                             std::to_string(inside) + " ausgegeben.");
  }
  return inside;
}

bool SaveOutput(const std::string& path, std::string_view bytes, ConvertResult& result) {
  std::string error;
  if (WriteFileAtomically(path, bytes, &error)) return true;
  result.ok = false;
  result.error = "Konnte Datei nicht speichern! (" + path + ": " + error + ")";
  return false;
}

}  // namespace quavel::cli
