// Loads the music font "Quavel Classic Normal" from the program's data directory, so that
// nothing needs installing system-wide. Call once at start-up, after the QGuiApplication exists.
#pragma once

#include <string>

namespace quavel {

// The data directory found from the program's own folder (see FindDataDirectory), else the one
// of the build.
std::string DataDirectory();

// Adds the font file "fonts/QuavelClassic.otf" of `dataDir` (the default data directory when
// empty) to the application's fonts. Loading twice is harmless. Returns false when the file is
// missing or unreadable; the music face then falls back to an installed "Quavel Classic".
bool LoadMusicFont(const std::string& dataDir = {});

// The family of the loaded music font, "Quavel Classic" until one is loaded.
std::string LoadedMusicFamily();
// The file of the loaded music font, "" until one is loaded.
std::string LoadedMusicFontPath();

}  // namespace quavel
