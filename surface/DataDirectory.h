// Finds Quavel's data directory (the music font and the example songs) from where the program
// itself lies, so that an installed copy, a copy in an installer's target folder and the build
// tree all find their own data. Plain C++: no Qt.
#pragma once

#include <string>

namespace quavel {

// The first of these that holds "fonts/QuavelClassic.otf": `programDir`/../share/quavel (the
// layout of an installation under a prefix and of the build tree), then `programDir` itself (a
// flat folder with "fonts" beside the program). When none does, `builtIn` (the build's data
// directory). The result is a cleaned path without "..".
std::string FindDataDirectory(const std::string& programDir, const std::string& builtIn);

}  // namespace quavel
