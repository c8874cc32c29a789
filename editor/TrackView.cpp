#include "editor/TrackView.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "editor/EditorGeometry.h"
#include "editor/ViewDrawing.h"
#include "surface/FitText.h"

namespace quavel {
namespace {

// The bar symbols are characters of the old text-mode look: code page 850's 0x0E, a pair of
// beamed notes, for a bar with notes (its graphic form, which the song texts' table leaves to
// the control character), and its 0xBA, a double vertical line, for a double bar line.
constexpr std::string_view NotesSymbol = "\u266B";
constexpr std::string_view DoubleLineSymbol = "\u2551";

// Names start at x 5 and keep 3 pixels clear of the column's separator at x 150.
constexpr int NameX = 5;
constexpr int NameWidth = NameColumnRight - NameX - 3;

bool ReachesNumberStrip(const GpiRect& update, int top) {
  return update.top >= top - NumberStripTop;
}

// Pale grey beside the selection band and over the header strip; the band itself is filled
// dark grey afterwards, so no pixel is painted twice.
void FillBackground(DrawingSurface& surface, const GpiRect& update, int top,
                    const SelectedColumns& sel) {
  const int bandLeft = sel.lo * BarColumnWidth + 152;
  const int bandRight = sel.hi * BarColumnWidth + 166;
  const int leftEnd = std::min(bandLeft, update.right - 1);
  if (leftEnd >= update.left)
    FillBox(surface, ClrPaleGray, {update.left, update.bottom}, {leftEnd, update.top - 1});
  const int rightStart = std::max(bandRight, update.left);
  if (rightStart < update.right)
    FillBox(surface, ClrPaleGray, {rightStart, update.bottom}, {update.right - 1, update.top - 1});
  FillBox(surface, ClrPaleGray, {update.left, top - 1},
          {update.right - 1, top - TrackHeaderHeight});
}

void DrawFrameLines(DrawingSurface& surface, const GpiRect& update, int top, int width) {
  if (update.left < 152) {
    DrawLine(surface, ClrDarkGray, {NameColumnRight, top}, {NameColumnRight, 0});
    DrawLine(surface, ClrWhite, {NameColumnRight + 1, 0}, {NameColumnRight + 1, top});
  }
  if (ReachesNumberStrip(update, top)) {
    DrawLine(surface, ClrDarkGray, {0, top - 25}, {width, top - 25});
    DrawLine(surface, ClrWhite, {0, top - 26}, {width, top - 26});
  }
  // The window's own edge: white along the top and down the left side.
  DrawLine(surface, ClrWhite, {width, top - 1}, {0, top - 1});
  surface.GpiLine({0, 0});
}

int RowColor(const Song& song, int track) {
  return track == song.cursorTrack ? ClrRed : ClrBlack;
}

void DrawTrackNames(const Song& song, DrawingSurface& surface, const GpiRect& update, int top) {
  if (update.left >= NameColumnRight) return;
  for (int i = 0; TrackRowBaseline(top, i) > 0 && song.firstTrack + i < TrackCount; ++i) {
    const int t = song.firstTrack + i;
    if (t < 0) continue;
    surface.GpiSetColor(RowColor(song, t));
    // A long name ends with "…" before the column's edge.
    surface.GpiCharStringAt({NameX, TrackRowBaseline(top, i)},
                            FitText(surface, song.tracks[t].name.ToUtf8(), NameWidth));
  }
}

// One symbol per existing bar, with the repeat and double-bar marks printed over it.
void DrawBarSymbols(const Song& song, DrawingSurface& surface, const GpiRect& update, int top) {
  for (int i = 0; song.firstTrack + i < TrackCount; ++i) {
    const int y = TrackRowBaseline(top, i);
    if (y < update.bottom) break;
    const int t = song.firstTrack + i;
    if (y >= update.top || t < 0) continue;
    const Track& track = song.tracks[t];
    surface.GpiSetColor(RowColor(song, t));
    for (int b = std::max(song.firstBar, 0); b < track.barCount(); ++b) {
      const int x = BarColumnX(song, b);
      if (x >= update.right) break;
      if (x < update.left) continue;
      const Bar& bar = *track.bars[b];
      surface.GpiCharStringAt({x, y}, bar.notes.empty() ? std::string_view("-") : NotesSymbol);
      if (bar.flags & BarRepeatStart) surface.GpiCharStringAt({x, y}, "[");
      if (bar.flags & BarRepeatEnd) surface.GpiCharStringAt({x, y}, "]");
      if (bar.flags & BarDoubleLine) surface.GpiCharStringAt({x, y}, DoubleLineSymbol);
    }
  }
}

// Bar 1 and every fifth bar are numbered, across the whole width of the header.
void DrawBarNumbers(const Song& song, DrawingSurface& surface, const GpiRect& update, int top,
                    int width) {
  if (!ReachesNumberStrip(update, top)) return;
  SetCharBoxPixels(surface, 10, 13);
  surface.GpiSetColor(ClrBlack);
  for (int b = song.firstBar; BarColumnX(song, b) < width; ++b) {
    if ((b + 1) % 5 == 0 || b == 0)
      surface.GpiCharStringAt({BarColumnX(song, b), top - 20}, std::to_string(b + 1));
  }
}

}  // namespace

void PaintTrackView(const Song& song, DrawingSurface& surface, const GpiRect& update, int top,
                    int width, const FontAttributes& viewFont) {
  auto lock = song.Lock();
  const ViewFontScope font(surface, viewFont);
  const SelectedColumns sel = SelectedColumnsOf(song);

  FillBackground(surface, update, top, sel);
  DrawFrameLines(surface, update, top, width);
  SetCharBoxPixels(surface, 14, 14);
  DrawTrackNames(song, surface, update, top);

  // The selected bars as a dark band below the header, the cursor bar's column framed.
  FillBox(surface, ClrDarkGray, {sel.lo * BarColumnWidth + 153, std::min(update.top, top - 28)},
          {sel.hi * BarColumnWidth + 165, std::max(update.bottom, 0)});
  const int cursorX = (song.cursorBar - song.firstBar) * BarColumnWidth + 153;
  FrameBox(surface, ClrBlack, {cursorX, top - 28}, {cursorX + BarColumnWidth, 0});

  DrawBarSymbols(song, surface, update, top);
  DrawBarNumbers(song, surface, update, top, width);
}

}  // namespace quavel
