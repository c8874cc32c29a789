/*
 * Turns the song's cursor, mode and current bar into seven texts; fields a mode doesn't set stay
 * empty.
 */
#include "shell/StatusTexts.h"

#include <cmath>

#include "midi/InstrumentList.h"

namespace quavel {

StatusTexts StatusTextsOf(const Song& song) {
  // Held until the return, so all the fields describe the same state of the song.
  auto lock = song.Lock();
  StatusTexts f;
  f[6] = song.modified ? "Verändert" : "";
  const Track& track = song.tracks[Song::ClampTrack(song.cursorTrack)];
  // Can be null, and then the fields taken from the bar stay empty while its number is still
  // shown.
  const Bar* bar = track.BarAt(song.cursorBar);
  const std::string instrument = InstrumentNames[track.instrument];
  switch (song.editMode) {
    case ScoreMode:
      f[0] = "Seite " + std::to_string(song.settings.currentPage) + "/" +
             std::to_string(LayoutValuesOf(song).pageCount);
      // Truncated, not rounded: a zoom of 2 gives 62.5 and shows "62%".
      f[1] = std::to_string(static_cast<int>(std::trunc(song.settings.zoom * 31.25f))) + "%";
      break;
    case BarMode:
      f[0] = track.name.ToUtf8();
      f[1] = "Takt " + std::to_string(song.cursorBar + 1);
      f[2] = PitchText(song.cursorPitch);
      if (bar) {
        // A grid of 16 shows "1/4"; the test keeps a grid of 0 from dividing by zero.
        f[3] = "1/" + std::to_string(song.grid > 0 ? 64 / song.grid : 0);
        f[4] = "Vol " + std::to_string(bar->volume);
      }
      f[5] = instrument;
      break;
    default:
      f[0] = track.name.ToUtf8();
      f[1] = "Takt " + std::to_string(song.cursorBar + 1);
      if (bar) {
        f[2] = std::to_string(bar->tempo) + " BPM";
        f[3] = std::to_string(bar->numerator) + "/" + std::to_string(bar->denominator);
        f[4] = "Vol " + std::to_string(bar->volume);
      }
      f[5] = instrument;
      break;
  }
  return f;
}

}  // namespace quavel
