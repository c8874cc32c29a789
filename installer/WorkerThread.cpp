#include "installer/WorkerThread.h"

#include <optional>

#include "installer/Fonts.h"
#include "installer/InstScript.h"
#include "installer/InstSteps.h"
#include "installer/ProgObj.h"

namespace quavel {

int WorkerThread(const InstallState& state, const std::filesystem::path& scriptDir,
                 InstProgress& progress, const std::atomic<bool>& cancel) {
  const std::optional<InstallScript> script = OpenScript(scriptDir);
  // Without a target, the script's directories would land in the root folder.
  if (!script || state.ProgPath.empty()) return 0;
  CreateDirs(*script, state);
  if (CopyFiles(*script, state, progress, cancel) == -1 || cancel.load()) return 0;
  CreateProgObj(state, &progress);
  RegisterFonts(*script, state, progress);
  return 1;
}

}  // namespace quavel
