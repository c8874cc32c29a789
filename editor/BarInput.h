// Bar mode: the cursor walks over the positions and pitches of one bar; notes are entered,
// moved, lengthened and given attributes; lyrics are opened at a position.
#pragma once

#include "editor/EditorKeys.h"
#include "editor/EditorWindow.h"
#include "model/Song.h"

namespace quavel {

// Moves the bar cursor, into the bar before or after at the bar's ends, scrolls it into view,
// repaints and sounds the note it lands on.
void MoveBarCursor(Song& song, EditorWindow& window, int positionDelta, int pitchDelta);
// Puts the cursor at the end of the note at the cursor (when that is still inside the bar).
void JumpToNoteEnd(Song& song, EditorWindow& window);
void BarModeKey(Song& song, EditorWindow& window, const KeyInput& key);
void BarModeButton1(Song& song, EditorWindow& window, int x, int y);
// A double click in the lyric strip: the lyrics dialog for the entry at that position.
void LyricStripDoubleClick(Song& song, EditorWindow& window, int x);

}  // namespace quavel
