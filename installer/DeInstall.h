// Removing an installation.
#pragma once

#include <filesystem>
#include <string>

#include "installer/InstallState.h"

namespace quavel {

struct DeInstallResult {
  bool removed = false;  // nothing of the installation is left
  std::string message;   // the German text for the user
};

// Removes the installation in `path` (as typed, see CorrectPath), using the script in
// `scriptDir`: only when the directory holds ExeName, the files its [Files] entries
// installed, the [Dirs] left empty, the directory when empty, and the launcher. Deletes
// nothing outside the directory and nothing the script did not install.
DeInstallResult DeInstall(const std::string& path, const InstallState& state,
                          const std::filesystem::path& scriptDir);

}  // namespace quavel
