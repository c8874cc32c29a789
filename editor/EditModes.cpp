#include "editor/EditModes.h"

#include <algorithm>

namespace quavel {

void SetEditMode(Song& song, EditorWindow& window, int mode) {
  auto lock = song.Lock();
  if (mode == song.editMode) return;
  if (mode == BarMode && !song.CursorBar()) return;
  song.fontsReady = 0;
  if (mode == ScoreMode) {
    song.editMode = ScoreMode;
    window.UpdateStatus();
    window.RequestLayout();
    return;
  }
  song.editMode = static_cast<uint8_t>(mode == BarMode ? BarMode : TrackMode);
  if (mode == BarMode) {
    song.cursorPos = 0;
    song.cursorPitch = 60;
    song.pitchScroll = 34;
  }
  window.InvalidateAll();
  window.UpdateStatus();
}

bool LeaveMissingBar(Song& song, EditorWindow& window) {
  auto lock = song.Lock();
  if (song.editMode != BarMode || song.CursorBar()) return false;
  song.cursorBar = std::max(song.cursorTrackRef().barCount() - 1, 0);
  song.anchorBar = song.cursorBar;
  song.firstBar = std::min(song.firstBar, song.cursorBar);
  SetEditMode(song, window, TrackMode);
  return true;
}

}  // namespace quavel
