#include "cli/MusicXmlConversion.h"

#include "model/EditorUi.h"
#include "musicxml/MusicXmlImport.h"

namespace quavel::cli {
namespace {

class NoticeUi : public SilentUi {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

}  // namespace

ConvertResult LoadMusicXmlInput(const ConvertOptions& options, Song& song) {
  NoticeUi ui;
  const MusicXmlImportResult r = ImportMusicXmlFile(song, options.input, ui);
  if (!r.imported) return {false, r.message + " (" + options.input + ")", {}};
  return {true, {}, ui.messages};
}

}  // namespace quavel::cli
