// The score text inside a MusicXML file: the file's bytes as they are, or for a compressed
// ".mxl" file the root file that META-INF/container.xml names inside the zip archive. Nothing
// is written to disk; sizes are capped so that a small archive cannot unpack into gigabytes.
#pragma once

#include <cstddef>
#include <string>

namespace quavel {

// The largest score text the import reads (uncompressed).
inline constexpr size_t MaxScoreTextBytes = size_t{64} << 20;

struct ScoreText {
  bool ok = false;
  std::string xml;      // the score's XML text when ok
  std::string message;  // German reason otherwise
};

// The score text of a file's bytes: unpacked when they are a zip archive, else as they are.
ScoreText ScoreTextOf(std::string bytes);

}  // namespace quavel
