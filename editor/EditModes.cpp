#include "editor/EditModes.h"

#include <algorithm>

#include "editor/EditorGeometry.h"

namespace quavel {
namespace {

// Whether the row of `pitch` lies inside the note area (as the bar cursor's moves keep it).
bool PitchInSight(const Song& song, int pitch, int top) {
  const int y = PitchRowOnScreen(song, pitch);
  return y - 4 >= 0 && y + 4 <= NoteTop(top) - 10;
}

// The bar view opens at c 5 (pitch 60, key 34 at the bottom). When the bar's notes lie outside
// that view (a bass line, an imported bar), it opens scrolled to them instead, with the cursor
// on the first note, so the bar never looks empty.
void ScrollToNotes(Song& song, int top) {
  const Bar* bar = song.CursorBar();
  if (!bar || bar->notes.empty()) return;
  int lo = 127, hi = 0;
  const Note* first = nullptr;
  for (const Note& note : bar->notes) {
    lo = std::min<int>(lo, note.pitch);
    hi = std::max<int>(hi, note.pitch);
    if (!first || note.position < first->position ||
        (note.position == first->position && note.pitch < first->pitch))
      first = &note;
  }
  if (PitchInSight(song, lo, top) && PitchInSight(song, hi, top)) return;
  // The middle of the notes in the middle of the note area, the lowest note kept in sight.
  const int middle = (PitchRowY(lo) + PitchRowY(hi)) / 2;
  const int centre = (NoteTop(top) - 10) / 2;
  song.pitchScroll = std::clamp((middle - centre) / WhiteKeyHeight, -127, 127);
  while (PitchRowOnScreen(song, lo) - 4 < 0 && song.pitchScroll > -127) --song.pitchScroll;
  song.cursorPitch = first->pitch;
}

}  // namespace

void SetEditMode(Song& song, EditorWindow& window, int mode) {
  auto lock = song.Lock();
  if (mode == song.editMode) return;
  if (mode == BarMode && !song.CursorBar()) return;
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
    ScrollToNotes(song, window.Top());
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
