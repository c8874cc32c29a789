// Reading the [Title] section at start-up.
#pragma once

#include <filesystem>

#include "installer/InstScript.h"
#include "installer/InstallState.h"

namespace quavel {

// Fills ProgTitle, ProgPath (as a Linux path), ExeName and Title from the script's [Title]
// section; they stay empty without a script or section. InstPath becomes `dir`, the directory
// the installer runs in.
void GetInfos(InstallState& state, const std::filesystem::path& dir);

// The same from a script already read.
void GetInfos(InstallState& state, const InstallScript& script);

}  // namespace quavel
