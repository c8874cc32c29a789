// Texts that must stay inside a field: a track name in the track view's name column or in the
// status line. Plain C++ over the drawing surface, which measures with its current font.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "surface/DrawingSurface.h"

namespace quavel {

// `text` (UTF-8) when it is at most `width` device units wide with the surface's current font
// and character box; otherwise its longest start that fits together with a trailing "…".
std::string FitText(DrawingSurface& surface, std::string_view text, int32_t width);

}  // namespace quavel
