// One installation run, as the progress dialog's worker thread runs it.
#pragma once

#include <atomic>
#include <filesystem>

#include "installer/InstProgress.h"
#include "installer/InstallState.h"

namespace quavel {

// Reads the script in `scriptDir` and runs the steps in order: directories, files, launcher,
// fonts. Returns Success: 1 when all ran, 0 when there is no script, ProgPath is empty, a file
// could not be copied or `cancel` was set. Runs on the worker thread; the GUI thread may set
// `cancel` at any time and waits for the return.
int WorkerThread(const InstallState& state, const std::filesystem::path& scriptDir,
                 InstProgress& progress, const std::atomic<bool>& cancel);

}  // namespace quavel
