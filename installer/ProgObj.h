// The program object: a freedesktop launcher "<Title>.desktop" in the applications menu
// folder and, when there is one, in the desktop folder.
#pragma once

#include <string>
#include <vector>

#include "installer/InstProgress.h"
#include "installer/InstallState.h"

namespace quavel {

// The launcher files written by one CreateProgObj.
struct ProgObject {
  std::vector<std::string> files;
};

// Writes the launcher for ProgPath/ExeName with the name Title, replacing an existing one.
// Shows its action when `progress` is given; the de-installation passes none.
ProgObject CreateProgObj(const InstallState& state, InstProgress* progress);

// Removes the launcher files; returns those that could not be removed.
std::vector<std::string> DestroyProgObj(const ProgObject& hobj);

// The text of the launcher file.
std::string LauncherText(const InstallState& state);

// The user's desktop folder as the XDG user directories name it, else ~/Desktop.
std::string DesktopDir();

}  // namespace quavel
