#include "midi/KeyFinder.h"

namespace quavel {

int FindKey(const PitchClassWeights&) { return -1; }

}  // namespace quavel
