// The character codes of the music font "Quavel Classic Normal" and the tables that pick them.
// A note glyph holds head, stem, flags and dot; its reference point (the baseline origin) lies
// half a staff space below the centre of its head, like that of rests and accidentals. The em
// square of the font is 1.10909 staff heights.
#pragma once

#include <cstdint>

namespace quavel {

inline constexpr float MusicBoxPerStaffHeight = 1.10909f;

inline constexpr char GlyphBracketLower = '!';
inline constexpr char GlyphBracketUpper = '"';
inline constexpr char GlyphBrace = '#';
inline constexpr char GlyphCommonTime = '$';
inline constexpr char GlyphAllaBreve = '%';
inline constexpr char GlyphFermata = '&';
inline constexpr char GlyphTrill = '\'';
inline constexpr char GlyphCoMark = '*';
inline constexpr char GlyphTriplet3 = '+';
inline constexpr char GlyphTrebleClef = '0';
inline constexpr char GlyphFClef = '1';
inline constexpr char GlyphCClef = '2';
inline constexpr char GlyphTrebleClef8 = '3';
inline constexpr char GlyphSharp = '5';
inline constexpr char GlyphNatural = '6';
inline constexpr char GlyphFlat = '7';
inline constexpr char GlyphDecrescendo = '<';
inline constexpr char GlyphCrescendo = '>';
// The character of accidental code 1..3 (sharp, natural, flat).
inline constexpr char AccidentalGlyphBase = 0x34;

// The note glyph of a written value in 64ths, upper case with the stem up ('A'..'M'); 0 for a
// value that has none.
char NoteGlyph(int duration, bool stemUp);
// Heads alone, black or white, plain or dotted: the notes of a chord that hang on another
// note's stem.
inline constexpr char GlyphHeadBlack = 'N';
inline constexpr char GlyphHeadWhite = 'O';
inline constexpr char GlyphHeadBlackDotted = 'P';
inline constexpr char GlyphHeadWhiteDotted = 'Q';
// The head alone of a written value in 64ths; whole notes have no stem and keep their glyph.
char HeadGlyph(int duration);
// The rest glyph of a value: 1 'T', 2 'U', 4 'V', 8 'W', 16 'X', 32 'Y', any other 'Z'.
char RestGlyph(int duration);

struct ClefShape {
  char glyph;
  float baseline;  // staff spaces below the top line
  int keyShift;    // half spaces added to every key-signature position
};
// The clef of a clef code 0..7; codes outside the table are drawn as the treble clef.
const ClefShape& ClefOf(int clef);

// Key signatures of the keys 0..11 (0 for keys outside that range).
int SharpsOfKey(int key);
int FlatsOfKey(int key);
// Positions in half spaces below the top line, in the order the signs are written.
inline constexpr int SharpPositions[6] = {1, 4, 0, 3, 6, 2};
inline constexpr int FlatPositions[6] = {5, 2, 6, 3, 7, 4};

// "Adagio" .. "Presto" for tempo classes 1..11, "ppp" .. "fff" for dynamic classes 1..7;
// nullptr outside.
const char* TempoWord(int tempoClass);
const char* DynamicWord(int dynamicClass);

}  // namespace quavel
