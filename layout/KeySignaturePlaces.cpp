#include "layout/KeySignaturePlaces.h"

#include "layout/LayoutPasses.h"

namespace quavel {
namespace {

// Letters of the signs in the order they are written (C = 0).
constexpr int SharpLetters[6] = {3, 0, 4, 1, 5, 2};
constexpr int FlatLetters[6] = {6, 2, 5, 1, 4, 0};
// Highest place a sign may take, in steps above the middle line, by where middle C falls
// (its place above the middle line, modulo 7). The signs of a kind then lie within one octave
// below that limit.
constexpr int SharpLimit[7] = {4, 5, 4, 2, 3, 2, 3};
constexpr int FlatLimit[7] = {2, 3, 4, 2, 1, 2, 1};

int Mod7(int v) {
  return ((v % 7) + 7) % 7;
}

}  // namespace

int KeySignPlace(int clef, int index, bool flat) {
  if (index < 0 || index > 5) index = 0;
  // Middle C sits a ledger line below the treble staff (6 steps under the middle line); every
  // clef moves the notes up by its offset.
  const int middleC = -6 + ClefOffset(clef);
  const int letter = flat ? FlatLetters[index] : SharpLetters[index];
  const int limit = (flat ? FlatLimit : SharpLimit)[Mod7(middleC)];
  const int above = limit - Mod7(limit - (middleC + letter));
  // Steps above the middle line to the reference point below the top line.
  return 5 - above;
}

}  // namespace quavel
