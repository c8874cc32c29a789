#include "model/SongCopy.h"

namespace quavel {

void CopySongContent(const Song& from, Song& to) {
  for (int t = 0; t < TrackCount; ++t) {
    const Track& source = from.tracks[t];
    Track& track = to.tracks[t];
    track.name = source.name;
    track.instrument = source.instrument;
    track.clef = source.clef;
    track.staffSize = source.staffSize;
    track.visible = source.visible;
    track.showLabel = source.showLabel;
    track.bars.clear();
    // One block for the track's bars: a long song has tens of thousands.
    AppendNewBars(track.bars, source.bars.size());
    for (size_t b = 0; b < source.bars.size(); ++b) *track.bars[b] = *source.bars[b];
  }
  to.settings = from.settings;
  to.info = from.info;
  to.pageTexts = from.pageTexts;
  to.editMode = from.editMode;
  to.name = from.name;
  to.path = from.path;
  // The values the song file keeps of the last layout travel with the content; a layout run on
  // the copy starts from them as it would on the song.
  to.layout = std::make_unique<ScoreLayoutData>();
  to.layout->values = LayoutValuesOf(from);
}

}  // namespace quavel
