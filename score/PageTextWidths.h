// The widths of the page texts, which the song window needs to find the text under the mouse.
// A text's width is -1 until it is measured (a new or edited text); the window measures after
// it has painted, on its own thread, because the page drawing itself never writes into the song.
#pragma once

#include "model/Song.h"
#include "score/ScoreGeometry.h"
#include "surface/DrawingSurface.h"

namespace quavel {

// Gives every page text of `target.page` whose width is -1 its width in millimetres, measured
// on `surface` in the score text font as the page drawing shows it. Takes the song's lock.
void MeasurePageTexts(Song& song, DrawingSurface& surface, const ScoreTarget& target);

}  // namespace quavel
