// The passes the layout run makes over each bar column once every note is split into it.
// Internal to the layout library; each pass works on one column and keeps nothing.
#pragma once

#include <vector>

#include "layout/ScoreLayout.h"

namespace quavel {

// One sign of the key signature: its letter (step mod 7) and accidental (1 sharp, 3 flat).
struct KeySignatureEntry {
  int step = 0;
  uint8_t accidental = AccidentalNone;
};

// The signs of key 0..11 in key-signature order; none for keys outside that range.
std::vector<KeySignatureEntry> KeySignatureOf(int key);
// Keys 7..11 write black keys as the flat of the next step.
bool IsFlatKey(int key);
// Steps a clef moves its notes up (clef codes 0..7; other codes move nothing).
int ClefOffset(int clef);

// Which signs are printed: the key signature and earlier signs of the bar carry on to later
// notes of the same letter, a change of sign is printed, a repeat is not.
void MarkAccidentals(BarColumn& column, int staffCount,
                     const std::vector<KeySignatureEntry>& keySignature);
// Fills every stretch of the bar that no piece of a staff sounds in with rests.
void FillRests(BarColumn& column, int staffCount);
// Moves every note (not the rests) by its staff's clef offset.
void ApplyClefs(BarColumn& column, const LayoutValues& staves);
// Turns the legato and binding start marks into runs with count, start, end and extreme steps.
void MeasureArcRuns(BarColumn& column, int staffCount);
// Turns the triplet start marks into counts of consecutive triplet slots.
void CountTripletRuns(BarColumn& column, int staffCount);
// One empty slot in front of the bar for a repeat start, one after it for a repeat end.
void AddRepeatRoom(BarColumn& column);

}  // namespace quavel
