// Track mode: the cursor walks over tracks and bars; Shift or dragging extends the selection.
#pragma once

#include "editor/EditorKeys.h"
#include "editor/EditorWindow.h"
#include "model/Song.h"

namespace quavel {

// Moves the track cursor, scrolls it into view and invalidates what changed. Without the
// Shift flag a move also moves the selection anchor.
void MoveTrackCursor(Song& song, EditorWindow& window, int barDelta, int trackDelta,
                     uint16_t flags);
void TrackModeKey(Song& song, EditorWindow& window, const KeyInput& key);
void TrackModeButton1(Song& song, EditorWindow& window, int x, int y, uint16_t flags);

}  // namespace quavel
