// Track mode of the song window: one row per track, one column per bar, the track names on the
// left, the bar numbers along the top, a symbol per bar, the selected bars as a dark band and
// the cursor bar's column framed. Painted on the GUI thread; holds the song's lock meanwhile.
#pragma once

#include "model/Song.h"
#include "surface/DrawingSurface.h"

namespace quavel {

// Paints what of the track view lies in `update` (window pixels, y upwards, right and top just
// outside) into a window `top` high and `width` wide, with texts in `viewFont`.
void PaintTrackView(const Song& song, DrawingSurface& surface, const GpiRect& update, int top,
                    int width, const FontAttributes& viewFont);

}  // namespace quavel
