// The keyboard and mouse routines of the song window, dispatched by the song's mode.
#pragma once

#include "editor/EditorKeys.h"
#include "editor/EditorWindow.h"
#include "model/Song.h"

namespace quavel {

void HandleKey(Song& song, EditorWindow& window, const KeyInput& key);
// A press of button 1 (flags ButtonPress) or a move while it is held (ButtonDrag).
void HandleButton1(Song& song, EditorWindow& window, int x, int y, uint16_t flags);
void HandleDoubleClick(Song& song, EditorWindow& window, int x, int y);
// The mouse wheel, in notches (positive: away from the user, or to the right): tracks and bars
// in track mode, pitches in bar mode, the page in score mode; with Ctrl it zooms the score.
void HandleWheel(Song& song, EditorWindow& window, int notchesX, int notchesY, bool ctrl);

// The zoom of the score one step in (`direction` 1) or out (−1), in the steps 50 %, 100 %,
// 150 % … 400 % (3.2 is 100 %).
float NextZoomStep(float zoom, int direction);

}  // namespace quavel
