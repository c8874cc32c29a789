// Registering the product's fonts: copying them into the user's font folder and updating
// fontconfig's cache.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "installer/InstProgress.h"
#include "installer/InstScript.h"
#include "installer/InstallState.h"

namespace quavel {

struct FontRegistration {
  std::vector<std::string> copied;  // the font files copied into the font folder
  // fc-cache's exit status, -1 when it could not be run; empty when no font was named.
  std::optional<int> cacheStatus;
};

// The user's font folder, ~/.local/share/fonts.
std::string FontDir();

// For each [Fonts] base name, copies the font files of that name in InstPath (.pfb with its
// metrics .afm, .pfm or .ofm, .otf, .ttf, in any letter case) into FontDir, keeping files
// already there, then runs fc-cache once. Failures do not stop the installation.
FontRegistration RegisterFonts(const InstallScript& script, const InstallState& state,
                               InstProgress& progress);

// Runs `program` with `args` as a child process (no shell) and waits for it; its exit
// status, or -1 when it could not be started or did not exit normally.
int RunProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace quavel
