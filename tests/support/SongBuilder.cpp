/*
 * Prepares songs for tests and reads values back, leaving the building itself to NewSong and
 * quavel::AddBar.
 */
#include "tests/support/SongBuilder.h"

namespace quavel::test {

std::unique_ptr<Song> NewTestSong() {
  auto song = std::make_unique<Song>();
  NewSong(*song, 1);
  return song;
}

LayoutValues& StoredLayoutValues(Song& song) {
  // An existing layout is kept, so values set through an earlier call survive a later one.
  if (!song.layout) song.layout = std::make_unique<ScoreLayoutData>();
  return song.layout->values;
}

Bar& AddBar(Song& song, int track, const std::vector<N>& notes, const BarShape& shape) {
  return quavel::AddBar(song.tracks.at(track), notes, shape);
}

std::vector<int> Tempos(const Track& track) {
  std::vector<int> out;
  for (const auto& bar : track.bars) out.push_back(bar->tempo);
  return out;
}

}  // namespace quavel::test
