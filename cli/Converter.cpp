/*
 * Runs one conversion: the checks that need no reading come first, then the input row's reader
 * fills a fresh song and the output row's writer saves it. Each failure returns at once, so the
 * writer never runs on a song that failed to load.
 */
#include "cli/Converter.h"

#include <filesystem>

#include "base/AtomicFile.h"
#include "cli/FileKinds.h"

namespace quavel::cli {

ConvertResult Convert(const ConvertOptions& options, const OutputKind* output) {
  if (!output) return {false, "Unbekannte Ausgabe-Endung: " + options.output, {}};
  // Writing the output would replace the input before it has been read in full.
  if (SameFile(options.input, options.output)) {
    return {false, "Eingabe und Ausgabe sind dieselbe Datei: " + options.output, {}};
  }
  std::error_code ec;
  if (!options.force && std::filesystem::exists(options.output, ec)) {
    return {false, "Ausgabedatei existiert bereits (--force ersetzt sie): " + options.output, {}};
  }
  const InputKind* input = FindInputKind(options.input);
  if (!input) return {false, "Unbekannte Eingabe-Endung: " + options.input, {}};
  Song song;
  NewSong(song, 1);
  ConvertResult loaded = input->read(options, song);
  if (!loaded.ok) return loaded;
  ConvertResult written = output->write(options, song);
  // The reader's notices go in front, so they appear in the order the work was done.
  written.notices.insert(written.notices.begin(), loaded.notices.begin(), loaded.notices.end());
  return written;
}

}  // namespace quavel::cli
