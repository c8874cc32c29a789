// Shared by the small programs that write songs built in code into a directory
// (the examples and the fuzzer seeds).
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "model/SongFile.h"

namespace quavel {

using SongMaker = void (*)(Song&);

// Writes each song as DIR/name; the one argument is DIR. Exit status 0 when all were written.
inline int WriteSongs(int argc, char** argv, const char* program,
                      const std::vector<std::pair<const char*, SongMaker>>& songs) {
  if (argc != 2) {
    std::fprintf(stderr, "Aufruf: %s ZIELORDNER\n", program);
    return 1;
  }
  bool ok = true;
  for (const auto& [name, make] : songs) {
    const std::string path = std::string(argv[1]) + "/" + name;
    Song song;
    NewSong(song, 1);
    make(song);
    const SongFileResult result = WriteSongFile(song, path);
    if (!result.ok) std::fprintf(stderr, "%s: %s\n", path.c_str(), result.message.c_str());
    ok = ok && result.ok;
  }
  return ok ? 0 : 1;
}

}  // namespace quavel
