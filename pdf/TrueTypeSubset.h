// A TrueType font file cut down to the glyphs a document uses. Glyph ids stay as they are, so
// the text of the pages needs no new numbering: the other glyphs are kept as empty outlines.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "fonts/SfntFont.h"

namespace quavel::pdf {

// The font with outlines only for `glyphs`, the .notdef glyph and the parts of composite
// glyphs among them. Needs a font with TrueType outlines.
std::string SubsetTrueType(const SfntFont& font, std::span<const uint16_t> glyphs);

}  // namespace quavel::pdf
