// Command line of quavel-convert.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "midi/MidiImportOptions.h"

namespace quavel::cli {

struct ConvertOptions {
  std::string input;
  std::string output;
  bool force = false;
  std::string soundfont;  // --soundfont FILE (WAV output)
  int fromPage = 1;       // --from N (PDF)
  int toPage = 0;         // --to M (PDF), 0: the last page
  int page = 1;           // --page N (PNG, SVG)
  double zoom = 3.2;      // --zoom Z (PNG)
  // How a MIDI input is read: --quantize, --no-triplets, --no-channels, --no-split, --no-drums,
  // --no-key, --plain.
  MidiImportOptions midiImport;
  bool help = false;
};

// Parses the arguments after the program name; returns a German message on a bad command line.
std::optional<std::string> ParseConvertOptions(const std::vector<std::string>& args,
                                               ConvertOptions& options);

// The lower-case extension of a file name without the dot ("mus", "mid"); directories are
// never looked at.
std::string LowerExtension(const std::string& path);

extern const char* const UsageText;

}  // namespace quavel::cli
