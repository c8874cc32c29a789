/*
 * Holds the two tables that tie extensions to reader and writer functions, and the lookup that
 * both share. A path is reduced to its lower-case extension, and the first row listing it is
 * returned. Song files are handled by the small adapters here, which turn a SongFileResult into a
 * ConvertResult; the other functions come from their own headers.
 */
#include "cli/FileKinds.h"

#include <algorithm>

#include "cli/MidiConversion.h"
#include "cli/MusicXmlConversion.h"
#include "cli/PdfOutput.h"
#include "cli/ScoreOutput.h"
#include "cli/WavOutput.h"
#include "model/SongFile.h"

namespace quavel::cli {
namespace {

// PNG and SVG pages need Qt. A build without it has no program for them: every converter
// program runs their writer, which refuses them.
#ifdef QUAVEL_SCORE_PROGRAM
constexpr const char* ScoreProgram = "quavel-convert-score";
#else
constexpr const char* ScoreProgram = nullptr;
#endif

ConvertResult ReadSongInput(const ConvertOptions& options, Song& song) {
  SongFileResult r = ReadSongFile(song, options.input);
  if (!r.ok) return {false, r.message + " (" + options.input + ")", {}};
  return {};
}

ConvertResult WriteSongOutput(const ConvertOptions& options, Song& song) {
  SongFileResult r = WriteSongFile(song, options.output);
  if (!r.ok) return {false, r.message + " (" + options.output + ")", {}};
  return {};
}

template <typename Kind>
const Kind* FindKind(const std::vector<Kind>& kinds, const std::string& path) {
  // The tables must list extensions in lower case without the dot, as the path is brought into
  // that form only once. "Lied.KAR" becomes "kar", which matches an input row but no output row
  // and so gives nullptr there.
  const std::string extension = LowerExtension(path);
  for (const Kind& kind : kinds) {
    if (std::find(kind.extensions.begin(), kind.extensions.end(), extension) !=
        kind.extensions.end()) {
      return &kind;
    }
  }
  return nullptr;
}

}  // namespace

const std::vector<InputKind>& InputKinds() {
  // Built on the first call and kept until the program ends, so the row pointers handed out by the
  // lookup stay valid.
  static const std::vector<InputKind> kinds = {
      {"Song", {"mus"}, ReadSongInput},
      // Karaoke files are Standard MIDI Files with lyrics; they are read but not written.
      {"MIDI", {"mid", "midi", "kar"}, LoadMidiInput},
      {"MusicXML", {"musicxml", "xml", "mxl"}, LoadMusicXmlInput},
  };
  return kinds;
}

const std::vector<OutputKind>& OutputKinds() {
  static const std::vector<OutputKind> kinds = {
      {"Song", {"mus"}, nullptr, WriteSongOutput},
      {"MIDI", {"mid", "midi"}, nullptr, WriteMidiOutput},
      {"PDF", {"pdf"}, nullptr, WritePdfOutput},
      {"PNG", {"png"}, ScoreProgram, WritePngOutput},
      {"SVG", {"svg"}, ScoreProgram, WriteSvgOutput},
      {"WAV", {"wav"}, "quavel-convert-wav", WriteWavOutput},
  };
  return kinds;
}

const InputKind* FindInputKind(const std::string& path) {
  return FindKind(InputKinds(), path);
}

const OutputKind* FindOutputKind(const std::string& path) {
  return FindKind(OutputKinds(), path);
}

}  // namespace quavel::cli
