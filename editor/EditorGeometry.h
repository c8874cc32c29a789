// Where things are in the song window's track and bar views, in window pixels with y upwards
// (top = the window's height, width = its width). The views paint by these numbers, the input
// hit-tests by them and the editing operations invalidate by them, so all three agree.
#pragma once

#include <cstdint>

#include "model/Song.h"
#include "surface/DrawingSurface.h"

namespace quavel {

// Track view.
inline constexpr int NameColumnRight = 150;  // names left of it, bar columns right of it
inline constexpr int TrackHeaderHeight = 27;
inline constexpr int TrackRowHeight = 20;
inline constexpr int BarColumnWidth = 12;
inline constexpr int FirstColumnX = 155;  // symbol origin of bar `firstBar`

// Bar view.
inline constexpr int LyricStripHeight = 25;
inline constexpr int KeyboardRight = 80;
inline constexpr int NoteAreaLeft = 85;
inline constexpr int WhiteKeyHeight = 20;

// Centre of pitch p's row before scrolling: 10 + 10 per semitone, 20 for e–f and h–c.
int PitchRowY(int pitch);
// The row of `pitch` in the window: PitchRowY(pitch) − 20 × pitchScroll.
inline int PitchRowOnScreen(const Song& song, int pitch) {
  return PitchRowY(pitch) - 20 * song.pitchScroll;
}
// Pixels per 64th of the bar view for a bar of `length` in a window `width` wide. A bar of
// length 0 (numerator 0 in a damaged file) is drawn as if it were 64 long.
float BarScale(int width, int length);
// The cursor bar's length, or 64 when there is no cursor bar or its length is 0.
int CursorBarLength(const Song& song);

// InvalidateTrackRow: the band of `track`'s row across the whole window.
GpiRect TrackRowRect(const Song& song, int track, int top, int width);
// The bar columns from `lo` to `hi` (bar indices) from the header down to the bottom.
GpiRect BarColumnsRect(const Song& song, int lo, int hi, int top);
// The text cursor of track mode: the cursor bar's cell, 11 × 20 pixels.
GpiRect TrackCursorRect(const Song& song, int top);

// InvalidateBarCell: the cell of a note at (position, pitch) drawn `noteLength` long in the note
// area, and the same height of the keyboard strip.
struct BarCellRects {
  GpiRect cell, keys;
};
BarCellRects BarCellRectsOf(const Song& song, int position, int pitch, int width);
// The same for a note `length` 64ths long (an edited note's own extent).
BarCellRects BarCellRectsOf(const Song& song, int position, int pitch, int width, int length);

// The page point (mm) under a window point in score mode, and the other way round.
struct PagePoint {
  float x = 0.0f, y = 0.0f;
};
PagePoint WindowToPage(const Song& song, int x, int y, int clientTop);

}  // namespace quavel
