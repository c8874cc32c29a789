#include "cli/Converter.h"

#include <filesystem>

#include "cli/MidiConversion.h"
#include "cli/PdfOutput.h"
#include "cli/ScoreOutput.h"
#include "cli/WavOutput.h"
#include "model/AtomicFile.h"
#include "model/SongFile.h"

namespace quavel::cli {
namespace {

// Reads the input into `song` by the input's extension.
ConvertResult LoadInput(const ConvertOptions& options, Song& song) {
  const std::string ext = LowerExtension(options.input);
  if (ext == "mus") {
    SongFileResult r = ReadSongFile(song, options.input);
    if (!r.ok) return {false, r.message + " (" + options.input + ")", {}};
    return {};
  }
  if (IsMidiInputExtension(ext)) return LoadMidiInput(options, song);
  return {false, "Unbekannte Eingabe-Endung: " + options.input, {}};
}

// Writes the song to the output by the output's extension. Every writer replaces the output
// only when it has written the whole file.
ConvertResult WriteOutput(const ConvertOptions& options, Song& song) {
  const std::string ext = LowerExtension(options.output);
  if (ext == "mus") {
    SongFileResult r = WriteSongFile(song, options.output);
    if (!r.ok) return {false, r.message + " (" + options.output + ")", {}};
    return {};
  }
  if (IsMidiExtension(ext)) return WriteMidiOutput(options, song);
  if (ext == "wav") return WriteWavOutput(options, song);
#ifdef QUAVEL_PDF_OUTPUT
  if (ext == "pdf") {
    ScoreOutputResult r = WritePdfOutput(options, song);
    return {r.ok, r.error, r.notices};
  }
#endif
  if (IsScoreOutput(ext)) {
    ScoreOutputResult r = WriteScoreOutput(options, song);
    return {r.ok, r.error, r.notices};
  }
  return {false, "Unbekannte Ausgabe-Endung: " + options.output, {}};
}

bool KnownOutput(const std::string& ext) {
  return ext == "mus" || IsMidiExtension(ext) || ext == "wav" || IsScoreOutput(ext);
}

}  // namespace

ConvertResult Convert(const ConvertOptions& options) {
  if (!KnownOutput(LowerExtension(options.output))) {
    return {false, "Unbekannte Ausgabe-Endung: " + options.output, {}};
  }
  // Writing the output would replace the input before it has been read in full.
  if (SameFile(options.input, options.output)) {
    return {false, "Eingabe und Ausgabe sind dieselbe Datei: " + options.output, {}};
  }
  std::error_code ec;
  if (!options.force && std::filesystem::exists(options.output, ec)) {
    return {false, "Ausgabedatei existiert bereits (--force ersetzt sie): " + options.output, {}};
  }
  Song song;
  NewSong(song, 1);
  ConvertResult loaded = LoadInput(options, song);
  if (!loaded.ok) return loaded;
  ConvertResult written = WriteOutput(options, song);
  written.notices.insert(written.notices.begin(), loaded.notices.begin(), loaded.notices.end());
  return written;
}

}  // namespace quavel::cli
