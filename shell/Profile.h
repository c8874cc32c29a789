// The profile "Quavel.INI" in the user's configuration folder (~/.config/Quavel/): the main
// window's placement, the file history and the sound settings. GUI thread only.
#pragma once

#include <optional>
#include <string>

#include "midi/SoundSettings.h"
#include "shell/ProfileRecords.h"

namespace quavel {

struct ProfileData {
  std::optional<MainWindowPlacement> placement;  // absent on the first start
  FileHistory history;
  SoundSettings sound;
  int recoverySeconds = 120;  // how often songs with unsaved changes are copied
};

// Where the recovery copies of unsaved songs go (~/.local/share/Quavel/recovery).
std::string RecoveryDirectory();

// The path of the profile file.
std::string ProfilePath();
ProfileData ReadProfile();
// Writes the placement and the file history, keeping the other entries.
void WriteProfile(const MainWindowPlacement& placement, const FileHistory& history);

}  // namespace quavel
