// A deep copy of a song's content for a worker that must not read the song the window edits:
// a print job draws from it, a layout run computes from it while the song stays free.
//
// Threads: the caller holds the source song's lock for the whole copy, so the copy is the song
// as it stood at one moment, never half an edit. The target is the caller's own.
#pragma once

#include "model/Song.h"

namespace quavel {

// Gives `to` the tracks with every bar, note and lyric entry (in their list order), the score
// settings, the song info, the page texts, the edit mode, the name and the path of `from`, and
// the layout values its file would store (without the layout's records: `to` is not laid out).
// Undo records and cursor stay as `to` had them.
void CopySongContent(const Song& from, Song& to);

}  // namespace quavel
