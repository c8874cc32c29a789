// Where the font file of a face is. The faces a score uses (the Liberation families that stand
// in for the old Times, Helvetica and Courier, and the music font) are found by their file
// names in the usual font folders, which costs no font database; any other family is asked of
// fontconfig.
#pragma once

#include <string>

#include "surface/FontFaces.h"

namespace quavel {

// The font file for the face, or "" when no file of that family is installed.
// `musicFontPath` is the music font's file; its family is `MusicFamilyName`.
std::string FontFilePath(const FaceChoice& face, const std::string& musicFontPath);

// The font the system takes characters from that a face lacks (the first sans-serif face of
// fontconfig), or "".
std::string FallbackFontPath(bool bold, bool italic);

}  // namespace quavel
