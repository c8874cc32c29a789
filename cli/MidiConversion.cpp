/*
 * Wraps MIDI import and export for the command line: a ConverterUi stands in for the window, and
 * the outcome becomes a ConvertResult. Import passes the collected messages on as notices.
 */
#include "cli/MidiConversion.h"

#include "cli/ConverterUi.h"
#include "midi/MidiFileReader.h"
#include "midi/MidiFileWriter.h"

namespace quavel::cli {

ConvertResult LoadMidiInput(const ConvertOptions& options, Song& song) {
  ConverterUi ui(options.force);
  const MidiImportResult r = ImportMidiFile(song, options.input, ui, options.midiImport);
  if (r.status == MidiImportStatus::Refused) {
    return {false, r.message + " (" + options.input + ")", {}};
  }
  // Damage alone does not stop the conversion; it fails only when no note was found either.
  if (r.damaged && r.noteCount == 0) {
    return {false,
            std::string(MsgMidiDamaged) + " Sie enthält keine Noten. (" + options.input + ")",
            {}};
  }
  return {true, {}, ui.messages};
}

ConvertResult WriteMidiOutput(const ConvertOptions& options, Song& song) {
  ConverterUi ui(options.force);
  std::string name = options.output;
  if (ExportMidiFile(song, name, ui) != MidiExportResult::Written) {
    return {false, std::string(MsgExportFailed) + " (" + options.output + ")", {}};
  }
  return {};
}

}  // namespace quavel::cli
