/*
 * Turns the stored codes of a song into what is drawn: font characters for notes, heads and rests,
 * clef shapes, numbers of key signs, and words for tempo and dynamics. The functions are plain
 * table lookups without state; a code outside its table gives a fallback shape or an empty answer
 * (0 or nullptr).
 */
#include "drawing/MusicGlyphs.h"

#include <array>
#include <cstddef>

namespace quavel {
namespace {

// The place of a value here is its glyph's distance from 'A' or 'a', so the order is tied to the
// font: 12 stands at index 6 and gives 'G' or 'g'.
constexpr std::array<int, 13> NoteValues = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96};

constexpr std::array<ClefShape, 8> Clefs = {{
    {GlyphTrebleClef, 4.0f, 0},
    {GlyphTrebleClef8, 4.0f, 0},
    {GlyphFClef, 4.0f, 2},
    {GlyphFClef, 5.0f, 4},
    {GlyphCClef, 6.0f, 5},
    {GlyphCClef, 5.0f, 3},
    {GlyphCClef, 4.0f, 1},
    {GlyphCClef, 3.0f, -1},
}};

// No key has signs in both tables: keys 1..6 count sharps upwards, keys 7..11 count flats down
// from 5 to 1. No count exceeds 6, the length of SharpPositions and FlatPositions.
constexpr std::array<int, 12> Sharps = {0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0};
constexpr std::array<int, 12> Flats = {0, 0, 0, 0, 0, 0, 0, 5, 4, 3, 2, 1};

constexpr std::array<const char*, 11> TempoWords = {"Adagio",  "Lento",    "Largo",  "Grave",
                                                    "Andante", "Moderato", "Marcia", "Allegretto",
                                                    "Allegro", "Vivace",   "Presto"};
constexpr std::array<const char*, 7> DynamicWords = {"ppp", "pp", "p", "mf", "f", "ff", "fff"};

}  // namespace

char NoteGlyph(int duration, bool stemUp) {
  for (std::size_t i = 0; i < NoteValues.size(); ++i)
    if (NoteValues[i] == duration) return static_cast<char>((stemUp ? 'A' : 'a') + i);
  return 0;
}

char HeadGlyph(int duration) {
  switch (duration) {
    case 64:
    case 96:
      return NoteGlyph(duration, true);
    case 32:
      return GlyphHeadWhite;
    case 48:
      return GlyphHeadWhiteDotted;
    case 3:
    case 6:
    case 12:
    case 24:
      return GlyphHeadBlackDotted;
    default:
      return GlyphHeadBlack;
  }
}

char RestGlyph(int duration) {
  switch (duration) {
    case 1:
      return 'T';
    case 2:
      return 'U';
    case 4:
      return 'V';
    case 8:
      return 'W';
    case 16:
      return 'X';
    case 32:
      return 'Y';
    // Dotted values have no case of their own: 24 ends here just as 64 does.
    default:
      return 'Z';
  }
}

const ClefShape& ClefOf(int clef) {
  return Clefs[clef >= 0 && clef < static_cast<int>(Clefs.size()) ? clef : 0];
}

int SharpsOfKey(int key) {
  return key >= 0 && key < 12 ? Sharps[key] : 0;
}
int FlatsOfKey(int key) {
  return key >= 0 && key < 12 ? Flats[key] : 0;
}

const char* TempoWord(int tempoClass) {
  return tempoClass >= 1 && tempoClass <= 11 ? TempoWords[tempoClass - 1] : nullptr;
}

const char* DynamicWord(int dynamicClass) {
  return dynamicClass >= 1 && dynamicClass <= 7 ? DynamicWords[dynamicClass - 1] : nullptr;
}

}  // namespace quavel
