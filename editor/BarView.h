#pragma once

#include "model/Song.h"
#include "surface/DrawingSurface.h"

namespace quavel {

void PaintBarView(const Song& song, DrawingSurface& surface, const GpiRect& update, int top,
                    int width, const FontAttributes& viewFont);

}  // namespace quavel
