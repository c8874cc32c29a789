/*
 * Routes keys, button 1, double clicks and wheel notches to the routines of the song's current
 * mode, and does the scrolling and zooming itself. Each handler takes the song's lock and first
 * lets LeaveMissingBar replace a bar view whose bar has gone. That call locks again on the same
 * thread, so the lock has to be re-entrant.
 */
#include "editor/EditorInput.h"

#include <algorithm>

#include "editor/BarInput.h"
#include "editor/EditModes.h"
#include "editor/EditorGeometry.h"
#include "editor/ScoreInput.h"
#include "editor/TrackInput.h"

namespace quavel {

void HandleKey(Song& song, EditorWindow& window, const KeyInput& key) {
  if (key.flags & KcKeyUp) return;
  auto lock = song.Lock();
  // A key meant for a bar that has gone only brings the track view back.
  if (LeaveMissingBar(song, window)) return;
  switch (song.editMode) {
    case TrackMode:
      TrackModeKey(song, window, key);
      break;
    case BarMode:
      BarModeKey(song, window, key);
      break;
    case ScoreMode:
      ScoreModeKey(song, window, key);
      break;
    default:
      break;
  }
}

void HandleButton1(Song& song, EditorWindow& window, int x, int y, uint16_t flags) {
  auto lock = song.Lock();
  if (LeaveMissingBar(song, window)) return;
  switch (song.editMode) {
    case TrackMode:
      TrackModeButton1(song, window, x, y, flags);
      break;
    case BarMode:
      BarModeButton1(song, window, x, y);
      break;
    case ScoreMode:
      ScoreModeButton1(song, window, x, y);
      break;
    default:
      break;
  }
}

void HandleDoubleClick(Song& song, EditorWindow& window, int x, int y) {
  {
    auto lock = song.Lock();
    if (LeaveMissingBar(song, window)) return;
    if (song.editMode == BarMode && y > window.Top() - LyricStripHeight) {
      // The strip's routine runs with this hold released; elsewhere the closing brace releases it
      // before HandleKey takes its own.
      lock.unlock();
      LyricStripDoubleClick(song, window, x);
      return;
    }
  }
  // Outside the lyric strip a double click acts as Enter at the cursor.
  HandleKey(song, window, KeyInput{0, 0, VkEnter});
}

float NextZoomStep(float zoom, int direction) {
  // Percent steps of 50; the zoom in percent is zoom × 31.25.
  const float percent = zoom * 31.25f;
  // Tries 50 to 400 upwards, or 400 to 50 downwards, and takes the first step beyond the present
  // zoom. From 3.2 (100 %) that is 150 % = 4.8 or 50 % = 1.6. The half percent of tolerance keeps
  // a rounding error from finding the present step again; past either end the zoom comes back
  // unchanged.
  for (int step = 1; step <= 8; ++step) {
    const int candidate = direction > 0 ? 50 * step : 50 * (9 - step);
    if (direction > 0 && static_cast<float>(candidate) > percent + 0.5f)
      return static_cast<float>(candidate) / 31.25f;
    if (direction < 0 && static_cast<float>(candidate) < percent - 0.5f)
      return static_cast<float>(candidate) / 31.25f;
  }
  return zoom;
}

void HandleWheel(Song& song, EditorWindow& window, int notchesX, int notchesY, bool ctrl) {
  auto lock = song.Lock();
  // Unlike a key or click, the notch is not used up here: it goes on to scroll the track view that
  // has come back.
  LeaveMissingBar(song, window);
  switch (song.editMode) {
    case TrackMode: {
      const int firstTrack = std::clamp(song.firstTrack - notchesY, 0, TrackCount - 1);
      const int firstBar = std::max(song.firstBar + notchesX, 0);
      if (firstTrack == song.firstTrack && firstBar == song.firstBar) return;
      song.firstTrack = firstTrack;
      song.firstBar = firstBar;
      window.InvalidateAll();
      window.UpdateStatus();  // the text cursor follows its cell
      break;
    }
    case BarMode: {
      // Up to the white key of pitch 127 at the bottom, down to key 0.
      const int highest = PitchRowY(127) / WhiteKeyHeight;
      const int scroll = std::clamp(song.pitchScroll + notchesY, 0, highest);
      if (scroll == song.pitchScroll) return;
      song.pitchScroll = scroll;
      window.InvalidateAll();
      break;
    }
    case ScoreMode: {
      ScoreSettings& settings = song.settings;
      if (ctrl) {
        const float zoom = NextZoomStep(settings.zoom, notchesY > 0 ? 1 : -1);
        // NextZoomStep returns its argument untouched at the end of the range, so the exact
        // comparison holds.
        if (notchesY == 0 || zoom == settings.zoom) return;
        settings.zoom = zoom;
        window.InvalidateAll();
        window.UpdateStatus();
        return;
      }
      // 20 pixels in page units, 6.25 mm at zoom 3.2. The origin must move by the same distance as
      // the pixels ScrollContents shifts, or the newly painted strip would not join the old
      // picture.
      const float step = 20.0f / settings.zoom;
      settings.viewOriginX += step * static_cast<float>(notchesX);
      settings.viewOriginY -= step * static_cast<float>(notchesY);
      window.ScrollContents(-20 * notchesX, -20 * notchesY);
      break;
    }
    default:
      break;
  }
}

}  // namespace quavel
