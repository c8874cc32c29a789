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
inline constexpr int FirstColumnX = 155;   // symbol origin of bar `firstBar`
inline constexpr int NumberStripTop = 24;  // the header's numbers show within this of the top

// Baseline of track row `row` (row 0 shows track `firstTrack`).
inline int TrackRowBaseline(int top, int row) {
  return top - 50 - TrackRowHeight * row;
}
// Symbol origin x of bar `bar`'s column.
inline int BarColumnX(const Song& song, int bar) {
  return (bar - song.firstBar) * BarColumnWidth + FirstColumnX;
}
// The selected bars between the cursor and the anchor as columns of the view (0 = `firstBar`),
// never left of the first column.
struct SelectedColumns {
  int lo, hi;
};
SelectedColumns SelectedColumnsOf(const Song& song);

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
// x of position `position` (64ths) at `scale` pixels per 64th, `offset` pixels right of the
// window's left edge, truncated as every part of the bar view is: positions at +85, note boxes
// from +86 to +84 of their end, lyrics at +87.
inline int BarViewX(float scale, int position, int offset) {
  return static_cast<int>(static_cast<float>(position) * scale + static_cast<float>(offset));
}
// The top of the note area, below the lyric strip.
inline int NoteTop(int top) {
  return top - LyricStripHeight;
}
// How many 64ths a note's box spans: a triplet note two thirds of its duration.
int DrawnDuration(const Note& note);
// The cursor bar of the cursor track, or nullptr when the track has no bar there.
const Bar* CursorBarOf(const Song& song);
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
