/*
 * Decides once for all chunks whether lyric events or text events are the source, then takes the
 * chunks in order, turning each one's texts into syllables for one target track. Note starts are
 * computed per track on first need and reused by later chunks. A counter per track numbers the
 * verses, so chunk order decides them.
 */
#include "midi/ChunkLyrics.h"

#include <algorithm>

namespace quavel {

void PlaceChunkLyrics(const std::vector<LyricChunk>& chunks, const std::vector<BarList*>& tracks,
                      bool karaokeName, LegacyText legacy) {
  bool lyricEvents = false, headers = false;
  for (const LyricChunk& chunk : chunks) {
    lyricEvents = lyricEvents || !chunk.lyrics->empty();
    headers = headers || chunk.karaokeHeader;
  }
  if (!lyricEvents && !karaokeName && !headers) return;
  std::vector<int> verses(tracks.size(), 0);
  std::vector<std::vector<int32_t>> starts(tracks.size());
  std::vector<bool> startsMade(tracks.size(), false);
  auto startsOf = [&](size_t i) -> const std::vector<int32_t>& {
    if (!startsMade[i]) starts[i] = NoteStarts(*tracks[i]), startsMade[i] = true;
    return starts[i];
  };
  for (const LyricChunk& chunk : chunks) {
    const std::vector<TimedText>* texts = nullptr;
    if (lyricEvents) {
      texts = chunk.lyrics;
    } else if (!headers || chunk.karaokeHeader) {
      texts = chunk.texts;
    }
    if (!texts || texts->empty()) continue;
    const std::vector<Syllable> syllables = SyllablesOf(*texts, legacy);
    if (syllables.empty()) continue;
    size_t target = tracks.size();
    if (chunk.ownTrack) {
      target = static_cast<size_t>(std::find(tracks.begin(), tracks.end(), chunk.ownTrack) -
                                   tracks.begin());
    } else {
      // From -1 even a count of 0 wins, and ties keep the earlier track: counts 3, 5, 5 pick the
      // second.
      int most = -1;
      for (size_t j = 0; j < tracks.size(); ++j) {
        if (tracks[j]->empty()) continue;
        const int on = SyllablesOnNotes(syllables, startsOf(j));
        if (on > most) most = on, target = j;
      }
    }
    // The target is still tracks.size() when ownTrack is not in the list or no track has bars.
    if (target >= tracks.size() || verses[target] >= VerseCount) continue;
    PlaceSyllables(syllables, startsOf(target), verses[target]++, *tracks[target]);
  }
}

}  // namespace quavel
