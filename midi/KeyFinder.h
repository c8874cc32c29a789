// Finds the key of music from how long each pitch class sounds, by comparing that with the
// profile of every major and minor key (a key-profile method).
#pragma once

#include <array>

namespace quavel {

// How long each pitch class (0 c, 1 c sharp, ... 11 b) sounds, in any unit.
using PitchClassWeights = std::array<double, 12>;

// The song's key code (0 "C-Dur" .. 11 "F-Dur", round the circle of fifths; a minor key gives
// its relative major's code), or -1 when nothing sounds.
int FindKey(const PitchClassWeights& weights);

}  // namespace quavel
