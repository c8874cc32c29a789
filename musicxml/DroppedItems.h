// What a MusicXML file holds that a song cannot, counted while the file is read and named
// afterwards in one message, so the user learns once what is missing.
#pragma once

#include <string>

namespace quavel {

struct DroppedItems {
  int keyChanges = 0;   // a key signature after the first (the song has one key)
  int clefChanges = 0;  // a clef after a staff's first (a track has one clef)
  int graceNotes = 0;
  int extraVerses = 0;        // syllables of verses after the eighth
  int lateNotes = 0;          // notes past position 127 of a long bar or past the bar's end
  int oddMeters = 0;          // time signatures a bar cannot hold (played as 4/4)
  int extraStaves = 0;        // staves of a part beyond the fourth
  bool otherTuplets = false;  // tuplets other than triplets, rounded to the nearest values

  // The message naming what was left out; empty when nothing was.
  std::string Message() const;
};

}  // namespace quavel
