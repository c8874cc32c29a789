/*
 * Decides from the name alone whether a window takes a dropped file, without opening it.
 */
#include "editor/SongFileDrop.h"

#include <cctype>

namespace quavel {

bool IsDroppableSongFile(std::string_view fileName) {
  // The window takes names of at most 255 characters.
  fileName = fileName.substr(0, 255);
  const size_t dot = fileName.find('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view extension = fileName.substr(dot);
  if (extension.size() != 4) return false;
  const char wanted[] = ".MUS";
  for (size_t i = 0; i < 4; ++i) {
    // The cast is needed because toupper is undefined for negative values other than EOF.
    if (std::toupper(static_cast<unsigned char>(extension[i])) != wanted[i]) return false;
  }
  return true;
}

}  // namespace quavel
