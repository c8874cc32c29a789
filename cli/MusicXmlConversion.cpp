/*
 * Runs the MusicXML import with a ConverterUi in place of the window, returning its collected
 * messages as notices or the refusal with the file name.
 */
#include "cli/MusicXmlConversion.h"

#include "cli/ConverterUi.h"
#include "musicxml/MusicXmlImport.h"

namespace quavel::cli {

ConvertResult LoadMusicXmlInput(const ConvertOptions& options, Song& song) {
  ConverterUi ui(options.force);
  const MusicXmlImportResult r = ImportMusicXmlFile(song, options.input, ui);
  if (!r.imported) return {false, r.message + " (" + options.input + ")", {}};
  return {true, {}, ui.messages};
}

}  // namespace quavel::cli
