// The operations that change a song's bars and notes at its cursor, in answer to menu
// commands, keys and dialogs. Each takes the song's lock; what the user sees goes through `ui`.
#pragma once

#include <cstdint>
#include <string>

#include "model/EditorUi.h"
#include "model/Song.h"

namespace quavel {

inline constexpr const char* MsgBadBarValues = "Fehlerhafte Takt-Werte!";
inline constexpr const char* FitNotesTitle = "*** Warnung! ***";
inline constexpr const char* FitNotesQuestion =
    "Eine Note tritt aus dem Takt heraus. Soll sie gekürzt werden?";

// The pitches a note can have: the rows of the bar view (pitch 115 sounds as MIDI key 127).
inline constexpr int LowestPitch = 0;
inline constexpr int HighestPitch = 127;

// The shifts, in semitones, that keep every note of the selected bars within the pitches.
struct TransposeLimits {
  int lowest = LowestPitch - HighestPitch;
  int highest = HighestPitch - LowestPitch;
};

// Inserts `count` bars of numerator/denominator at the cursor of the cursor track.
// Returns false (after "Fehlerhafte Takt-Werte!") when the values are refused.
bool InsertBars(Song& song, EditorUi& ui, int count, int numerator, int denominator);
// Gives the cursor track the bar structure of the nearest track above that has bars.
void AdoptBarStructure(Song& song, EditorUi& ui);
void DeleteCursorBar(Song& song, EditorUi& ui);
// The shifts that fit the notes of the selected bars (the widest when they hold none).
TransposeLimits TransposeRange(const Song& song);
// Moves the notes of the selected bars; a shift outside `TransposeRange` changes nothing and
// returns false.
bool TransposeBars(Song& song, EditorUi& ui, int semitones);
// Why a shift is refused, naming the shifts that fit.
std::string TransposeRefusal(TransposeLimits limits);
void ToggleBarFlag(Song& song, EditorUi& ui, uint8_t flag);
void InsertNote(Song& song, EditorUi& ui);
void DeleteNote(Song& song, EditorUi& ui);
void MoveNote(Song& song, EditorUi& ui, int deltaPosition, int deltaPitch);
void ChangeNoteLength(Song& song, EditorUi& ui, int delta);
void ToggleNoteAttribute(Song& song, EditorUi& ui, uint16_t attribute, bool needsLaterNote);
void SetGrid(Song& song, EditorUi& ui, int spacing);
void FitNotes(Song& song, EditorUi& ui);
void ClearLyricsAtCursor(Song& song, EditorUi& ui);
// Sounds `pitch` for 100 ms at 13.75 × 2^((pitch − 9) / 12) Hz.
void SoundPitch(EditorUi& ui, int pitch);
int PitchFrequency(int pitch);

// The note of the cursor bar at (cursorPos, cursorPitch), or nullptr.
Note* NoteAtCursor(Song& song);

}  // namespace quavel
