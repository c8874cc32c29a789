// Puts the lyrics of a MIDI file's chunks under the notes of the tracks made from them: the
// lyric events of every chunk that has them, or, in a karaoke file without lyric events, the
// text events of the chunks that carry its header lines (of every chunk when none does). A
// chunk whose notes went to a track sings on that track; a chunk without notes gives its
// syllables to the track whose notes start with most of them. The first lyrics a track gets
// are verse 1, further ones verses 2 to 8.
#pragma once

#include <memory>
#include <vector>

#include "midi/ImportedLook.h"
#include "midi/ImportedLyrics.h"
#include "model/SongRecords.h"

namespace quavel {

using BarList = std::vector<std::unique_ptr<Bar>>;

struct LyricChunk {
  const std::vector<TimedText>* lyrics = nullptr;  // lyric events
  const std::vector<TimedText>* texts = nullptr;   // text events
  bool karaokeHeader = false;                      // a text event is a karaoke header line
  BarList* ownTrack = nullptr;  // where the chunk's notes went; nullptr for a chunk without
};

// `tracks`: the bars of every track that may take lyrics, in track order.
void PlaceChunkLyrics(const std::vector<LyricChunk>& chunks, const std::vector<BarList*>& tracks,
                      bool karaokeName, LegacyText legacy);

}  // namespace quavel
