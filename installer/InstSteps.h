// The installation steps that create the directories and copy the files.
#pragma once

#include <atomic>

#include "installer/InstProgress.h"
#include "installer/InstScript.h"
#include "installer/InstallState.h"

namespace quavel {

// Creates ProgPath and the [Dirs] entries inside it; existing directories and failures are
// passed over.
void CreateDirs(const InstallScript& script, const InstallState& state);

// Copies the [Files] entries from InstPath to ProgPath, showing each file and moving the
// overall bar. Returns 0, or -1 when a file cannot be copied or `cancel` is set; the files
// copied before stay.
int CopyFiles(const InstallScript& script, const InstallState& state, InstProgress& progress,
              const std::atomic<bool>& cancel);

}  // namespace quavel
