// Lyrics of an imported file: the syllables of lyric events, or of a karaoke file's text
// events, put under the notes they start with. Syllables of one word are joined by a hyphen at
// the end of all but the last, as a user types them in the lyrics dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "midi/ImportedLook.h"
#include "model/SongRecords.h"

namespace quavel {

// A lyric or text event: its time in 64ths and its bytes.
struct TimedText {
  int32_t time = 0;
  std::string bytes;
};

struct Syllable {
  int32_t time = 0;
  Cp850String text;
};

// True for a karaoke header line ("@KMIDI KARAOKE FILE", "@T" title, "@L" language, ...).
inline bool IsKaraokeHeader(std::string_view text) {
  return !text.empty() && text[0] == '@';
}

// The syllables of a row of lyric texts. The line marks "/" and "\" and blanks around a text
// end the word before; karaoke header lines are left out. Where the texts mark no word ends at
// all, each text stands as it is.
std::vector<Syllable> SyllablesOf(const std::vector<TimedText>& texts, LegacyText legacy);

// The times in 64ths at which the bars' notes start, ascending, each once.
std::vector<int32_t> NoteStarts(const std::vector<std::unique_ptr<Bar>>& bars);

// How many of the syllables start exactly with a note.
int SyllablesOnNotes(const std::vector<Syllable>& syllables, const std::vector<int32_t>& starts);

// Puts the syllables into verse `verse` (0..7) of the bars: each under the note that starts
// nearest to it (at most a sixteenth away and not past a neighbour syllable), or at its own
// time where no note is near; a syllable at the time of the one before is sung with it.
// Syllables after the last bar are left out.
void PlaceSyllables(const std::vector<Syllable>& syllables, const std::vector<int32_t>& starts,
                    int verse, std::vector<std::unique_ptr<Bar>>& bars);

}  // namespace quavel
