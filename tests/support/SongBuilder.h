// Songs built in code for the tests: a new song and bars appended to its tracks.
#pragma once

#include <memory>
#include <vector>

#include "examples/BarBuilder.h"
#include "model/Song.h"

namespace quavel::test {

// A new song as window 1 opens it.
std::unique_ptr<Song> NewTestSong();

// Appends a bar of `shape` to a track of the song; its note list read from the head gives
// `notes` in the order written. The editor links every note entered at the head, so a bar
// entered from left to right is written latest note first.
Bar& AddBar(Song& song, int track, const std::vector<N>& notes = {}, const BarShape& shape = {});

// The song's stored layout values, to set as a file or an earlier run could have left them;
// a song without a layout gets a bare one (as a loaded song has).
LayoutValues& StoredLayoutValues(Song& song);

// The tempo of every bar of a track, in order.
std::vector<int> Tempos(const Track& track);

}  // namespace quavel::test
