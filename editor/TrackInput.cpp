/*
 * Moves the track mode cursor for keys and clicks. Both are turned into a difference from the
 * present cursor and given to MoveTrackCursor, which limits it, scrolls and repaints as little as
 * the change allows. A click still holds the song's lock when MoveTrackCursor takes it again, so
 * the lock must allow nesting.
 */
#include "editor/TrackInput.h"

#include <algorithm>

#include "editor/EditModes.h"
#include "editor/EditorGeometry.h"
#include "model/Commands.h"
#include "model/EditOps.h"

namespace quavel {

void MoveTrackCursor(Song& song, EditorWindow& window, int barDelta, int trackDelta,
                     uint16_t flags) {
  auto lock = song.Lock();
  const int top = window.Top();
  const int width = window.Width();
  const int oldBar = song.cursorBar, oldTrack = song.cursorTrack;
  const int oldFirstBar = song.firstBar, oldFirstTrack = song.firstTrack;
  const int oldAnchor = song.anchorBar;

  // Only 0 limits the bar here, so the cursor may stand beyond the track's last bar.
  song.cursorBar = std::max(song.cursorBar + barDelta, 0);
  song.cursorTrack = std::clamp(song.cursorTrack + trackDelta, 0, TrackCount - 1);

  while ((song.cursorBar - song.firstBar) * BarColumnWidth + 167 > width) ++song.firstBar;
  while ((song.cursorBar - song.firstBar) * BarColumnWidth + 155 < NameColumnRight) --song.firstBar;
  // The second condition stops the scroll with the cursor's row on top when the window is under 50
  // pixels high.
  while (top - (song.cursorTrack - song.firstTrack) * TrackRowHeight - 50 < 0 &&
         song.firstTrack < song.cursorTrack)
    ++song.firstTrack;
  if (song.cursorTrack < song.firstTrack) song.firstTrack = song.cursorTrack;

  window.UpdateStatus();

  // The columns from the leftmost to the rightmost of the old and new cursor and anchor.
  auto columns = [&] {
    // Reads the anchor when called, so after it has moved both places count. With anchor 3 and
    // cursor 7, a plain step right repaints columns 3 to 8 and clears the old band.
    const int lo = std::min({oldBar, oldAnchor, song.cursorBar, song.anchorBar});
    const int hi = std::max({oldBar, oldAnchor, song.cursorBar, song.anchorBar});
    return BarColumnsRect(song, lo, hi, top);
  };
  // A zero move, such as a click on the cursor's own cell, keeps the selection.
  if (!(flags & KcShift) && (barDelta != 0 || trackDelta != 0)) {
    song.anchorBar = song.cursorBar;
    if (song.cursorTrack != oldTrack) window.Invalidate(columns());
  }
  if (song.firstTrack != oldFirstTrack) {
    window.Invalidate({0, 0, width, top - 26});
  } else if (song.firstBar != oldFirstBar) {
    // The header is included because the bar numbers move with the columns.
    window.Invalidate({149, 0, width, top});
  } else {
    if (song.cursorBar != oldBar) window.Invalidate(columns());
    // The cursor's row is drawn in red, so the old row and the new one both change colour.
    if (song.cursorTrack != oldTrack) {
      window.Invalidate(TrackRowRect(song, oldTrack, top, width));
      window.Invalidate(TrackRowRect(song, song.cursorTrack, top, width));
    }
  }
}

void TrackModeKey(Song& song, EditorWindow& window, const KeyInput& key) {
  if (key.character == U'i') {
    window.SendCommand(CmdInsertBars);
    return;
  }
  const uint16_t flags = key.flags;
  const bool ctrl = flags & KcCtrl;
  int barDelta = 0, trackDelta = 0;
  {
    auto lock = song.Lock();
    switch (key.virtualKey) {
      case VkEnter:
        SetEditMode(song, window, BarMode);
        return;
      case VkInsert:
        window.SendCommand(CmdInsertBars);
        return;
      case VkDelete:
        DeleteCursorBar(song, window);
        return;
      case VkPageUp:
        trackDelta = ctrl ? -song.cursorTrack : -8;
        break;
      case VkPageDown:
        trackDelta = ctrl ? 63 - song.cursorTrack : 8;
        break;
      case VkEnd:
        // With 12 bars and the cursor on 4 this is 7, giving bar 11, the last. An empty track
        // gives a negative target, which MoveTrackCursor raises to 0.
        barDelta = song.cursorTrackRef().barCount() - song.cursorBar - 1;
        break;
      case VkHome:
        barDelta = -song.cursorBar;
        break;
      case VkLeft:
        barDelta = -1;
        break;
      case VkRight:
        barDelta = 1;
        break;
      case VkUp:
        trackDelta = -1;
        break;
      case VkDown:
        trackDelta = 1;
        break;
      default:
        return;
    }
  }
  MoveTrackCursor(song, window, barDelta, trackDelta, flags);
}

void TrackModeButton1(Song& song, EditorWindow& window, int x, int y, uint16_t flags) {
  auto lock = song.Lock();
  const int top = window.Top();
  if (x <= NameColumnRight || y > top - 30) return;
  // Column on screen plus first visible bar gives the clicked bar: the third column with firstBar
  // 10 is bar 12.
  const int barDelta = (x - FirstColumnX) / BarColumnWidth + song.firstBar - song.cursorBar;
  const int trackDelta = (top - y - 30) / TrackRowHeight + song.firstTrack - song.cursorTrack;
  MoveTrackCursor(song, window, barDelta, trackDelta, flags);
}

}  // namespace quavel
