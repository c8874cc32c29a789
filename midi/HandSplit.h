// Splits a part played by two hands (a piano's, say) into the notes of the upper and the lower
// hand. The split follows the music chord by chord: each hand keeps to its line, so a melody
// that dips below middle c stays in the upper hand.
#pragma once

#include "midi/ImportedNotes.h"

namespace quavel {

struct Hands {
  GridNotes upper;
  GridNotes lower;  // empty when the part is not played by two hands: `upper` holds it all
};

// `notes` sorted by start, then key.
Hands SplitHands(const GridNotes& notes);

}  // namespace quavel
