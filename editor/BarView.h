// Bar mode of the song window: the cursor bar of the cursor track as a piano-roll grid, with a
// keyboard strip labelling the pitch rows, the notes as rounded boxes with their attributes,
// the bar cursor as a red double frame and the first verse of the lyrics along the top.
// Painted on the GUI thread; holds the song's lock meanwhile.
#pragma once

#include "model/Song.h"
#include "surface/DrawingSurface.h"

namespace quavel {

// Paints what of the bar view lies in `update` (window pixels, y upwards, right and top just
// outside) into a window `top` high and `width` wide, with texts in `viewFont`. When the cursor
// bar is gone (an undo removed it while the view showed it), only the empty strips and the
// note area's background are painted.
void PaintBarView(const Song& song, DrawingSurface& surface, const GpiRect& update, int top,
                  int width, const FontAttributes& viewFont);

}  // namespace quavel
