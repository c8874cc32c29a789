#include "cli/MidiConversion.h"

#include "midi/MidiFileReader.h"
#include "midi/MidiFileWriter.h"
#include "model/EditorUi.h"

namespace quavel::cli {
namespace {

// Collects what the window would show; the overwrite question is answered by --force.
class ConverterUi : public SilentUi {
 public:
  explicit ConverterUi(bool force) : force_(force) {}
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string&, const std::string&) override { return force_; }

  std::vector<std::string> messages;

 private:
  bool force_;
};

}  // namespace

ConvertResult LoadMidiInput(const ConvertOptions& options, Song& song) {
  ConverterUi ui(options.force);
  const MidiImportResult r = ImportMidiFile(song, options.input, ui, options.midiImport);
  if (r.status == MidiImportStatus::Refused) {
    return {false, r.message + " (" + options.input + ")", {}};
  }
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
