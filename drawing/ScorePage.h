// Drawing one page of the engraved score, on screen (score mode) and on a printer or PDF page:
// the sheet, staves with clefs and key signatures, brackets and braces, the bars, bar lines and
// the final double bar, track names, page texts, the page number, the title block and the bar
// annotations. Reads the song and the layout records of `Song::layout`; writes nothing into
// the song: what page, scale and scroll position to draw comes with the `ScoreTarget`.
//
// Runs on the thread that paints the window or prints; it waits for a running layout to end
// (the target's semaphore) and holds the song's lock while it reads the song.
#pragma once

#include "drawing/ScoreGeometry.h"
#include "layout/TextWidths.h"
#include "model/Song.h"
#include "surface/DrawingSurface.h"

namespace quavel {

// Draws the page `target.page`: fonts and colour mode, on screen the grey area, the sheet and
// its shadow, then the page content. `paint` is the area to fill on screen.
void DrawScorePage(const Song& song, DrawingSurface& surface, const GpiRect& paint,
                   const ScoreTarget& target);

// Everything on page `page`, with fonts 53, 54, 55 created and the ink colour set.
void DrawPageContent(const Song& song, DrawingSurface& surface, int page,
                     const ScoreTarget& target);

// The five lines of staff `staff` with its top line at `y` (mm), its clef and the key signature,
// with the staff sizes of `geometry` (a system's staves as drawn).
void DrawStaff(const Song& song, const LayoutValues& geometry, DrawingSurface& surface, int staff,
               float y, int clef, float offset, const ScoreTarget& target);

// The score text font and the bold italic font of a song's score, as face names.
FontAttributes ScoreTextFont(const Song& song);
FontAttributes BoldItalicFont();
FontAttributes MusicFont();

}  // namespace quavel
