// Switching the song window between track, bar and score mode.
#pragma once

#include "editor/EditorWindow.h"
#include "model/Song.h"

namespace quavel {

// Changes the song's mode: bar mode only while the cursor bar exists (with the bar cursor on
// position 0, pitch 60, or on the bar's first note when its notes lie outside the view that
// pitch gives); score mode asks the layout worker for a full run.
void SetEditMode(Song& song, EditorWindow& window, int mode);

// When bar mode shows a bar that no longer exists (an undo, cut or delete removed it), goes
// back to track mode with the cursor on the track's last bar. True when it did.
bool LeaveMissingBar(Song& song, EditorWindow& window);

}  // namespace quavel
