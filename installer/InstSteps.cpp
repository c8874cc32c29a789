/*
 * Carries out the script's [Dirs] and [Files] sections, each with a reader of its own that takes
 * the count line and then that many entries. Directory errors are ignored, whereas the first -1
 * from Copy ends the copying. A cancel gives the same -1, so the result alone does not tell the
 * two apart.
 */
#include "installer/InstSteps.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "installer/Copy.h"
#include "installer/InstPath.h"

namespace quavel {

void CreateDirs(const InstallScript& script, const InstallState& state) {
  ScriptReader file(script);
  const int count = file.FindSection("[Dirs]") ? ReadCount(file) : 0;
  std::error_code ec;
  std::filesystem::create_directory(state.ProgPath, ec);
  for (int i = 0; i < count; ++i) {
    const std::string name = LineValue(ReadLn(file, kLineLimit));
    // Creates only the last level of the path, so the script has to list a parent before the
    // directories inside it.
    std::filesystem::create_directory(JoinPath(state.ProgPath, name), ec);
  }
}

int CopyFiles(const InstallScript& script, const InstallState& state, InstProgress& progress,
              const std::atomic<bool>& cancel) {
  ScriptReader file(script);
  const int count = file.FindSection("[Files]") ? ReadCount(file) : 0;
  for (int i = 0; i < count; ++i) {
    // Catches a cancel between two files; Copy gets the same flag for the file it is working on.
    if (cancel.load()) return -1;
    const FileEntry entry = SplitFileEntry(LineValue(ReadLn(file, kLineLimit)));
    std::string shown = entry.source;
    shown += " => ";
    shown += entry.target;
    progress.SetFile(shown);
    std::string action = "Installiere ";
    action += entry.description;
    action += ':';
    progress.SetAction(action);
    if (Copy(JoinPath(state.InstPath, entry.source), JoinPath(state.ProgPath, entry.target),
             progress, cancel) == -1) {
      return -1;
    }
    progress.SetTotalBar(BarValue(static_cast<std::size_t>(i), static_cast<std::size_t>(count)));
  }
  return 0;
}

}  // namespace quavel
