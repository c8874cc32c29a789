// The picture of the installer's background window: a blue gradient of 64 bands with the
// product title as a banner with its shadow. Plain drawing-surface calls, so that the window
// and a test image draw the same picture.
#pragma once

#include <string>

#include "surface/DrawingSurface.h"

namespace quavel {

// The logical font id of the banner font.
constexpr int32_t kBannerFont = 1;

// Draws the background on a device `width` × `height` units large.
void PaintBackground(DrawingSurface& surface, int width, int height, const std::string& progTitle);

}  // namespace quavel
