/*
 * Turns a song's tracks, bars, pitches and positions into window pixels and rectangles, and window
 * points into page points. The functions keep no state and take no lock themselves; results follow
 * the song's scroll, cursor and zoom fields at the moment of the call, so a rectangle goes stale
 * once the view scrolls.
 */
#include "editor/EditorGeometry.h"

#include <algorithm>

namespace quavel {

int PitchRowY(int pitch) {
  if (pitch <= 0) return 10;
  // Whole octaves are 140 pixels (twelve steps, two of them 20).
  const int octaves = pitch / 12;
  int y = 10 + 140 * octaves;
  // Pitch 65 starts at 10 + 700 for five octaves, then adds 4 × 10 + 20 up to f: 770.
  for (int i = 0; i < pitch % 12; ++i) y += (i == 4 || i == 11) ? 20 : 10;
  return y;
}

float BarScale(int width, int length) {
  return static_cast<float>(width - NoteAreaLeft) / static_cast<float>(length > 0 ? length : 64);
}

int DrawnDuration(const Note& note) {
  if (!(note.attributes & NoteTriplet)) return note.duration;
  // Adding 0.5 before the cut rounds to the nearest: 16 gives 10.56 + 0.5, so 11.
  return static_cast<int>(note.duration * 0.66 + 0.5);
}

SelectedColumns SelectedColumnsOf(const Song& song) {
  const int lo = std::min(song.cursorBar, song.anchorBar) - song.firstBar;
  const int hi = std::max(song.cursorBar, song.anchorBar) - song.firstBar;
  // With `firstBar` 5, cursor 3 and anchor 7, −2 is raised to 0 and the columns run from 0 to 2.
  return {std::max(lo, 0), std::max(hi, 0)};
}

const Bar* CursorBarOf(const Song& song) {
  return song.tracks[Song::ClampTrack(song.cursorTrack)].BarAt(song.cursorBar);
}

int CursorBarLength(const Song& song) {
  const Bar* bar = CursorBarOf(song);
  return bar && bar->length > 0 ? bar->length : 64;
}

GpiRect TrackRowRect(const Song& song, int track, int top, int width) {
  const int upper = top - (track - song.firstTrack) * TrackRowHeight - TrackHeaderHeight;
  // 28 high although rows are 20 apart: the band reaches 5 pixels below the row's baseline and so
  // overlaps the next row.
  return {0, upper - 28, width, upper};
}

GpiRect BarColumnsRect(const Song& song, int lo, int hi, int top) {
  return {(lo - song.firstBar) * BarColumnWidth + 152, 0,
          (hi - song.firstBar) * BarColumnWidth + 167, top - TrackHeaderHeight};
}

GpiRect TrackCursorRect(const Song& song, int top) {
  const int x = (song.cursorBar - song.firstBar) * BarColumnWidth + 154;
  const int y = top - (song.cursorTrack - song.firstTrack) * TrackRowHeight - 55;
  return {x, y, x + 11, y + 20};
}

BarCellRects BarCellRectsOf(const Song& song, int position, int pitch, int width) {
  return BarCellRectsOf(song, position, pitch, width, song.noteLength);
}

BarCellRects BarCellRectsOf(const Song& song, int position, int pitch, int width, int length) {
  const float s = BarScale(width, CursorBarLength(song));
  const int r = PitchRowOnScreen(song, pitch);
  const int left = BarViewX(s, position, 84);
  // The cursor's outer frame ends on the column at +86 itself: the cell takes that column in.
  const int right = BarViewX(s, position + length, 86) + 1;
  return {{left, r - 12, right, r + 12}, {0, r - 12, KeyboardRight, r + 12}};
}

PagePoint WindowToPage(const Song& song, int x, int y, int clientTop) {
  const ScoreSettings& st = song.settings;
  return {
      (static_cast<float>(x) - 30.0f) / st.zoom + st.viewOriginX,
      (static_cast<float>(clientTop) - 30.0f - static_cast<float>(y)) / st.zoom + st.viewOriginY};
}

}  // namespace quavel
