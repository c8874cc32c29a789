#include "midi/HandSplit.h"

namespace quavel {

Hands SplitHands(const GridNotes& notes) { return {notes, {}}; }

}  // namespace quavel
