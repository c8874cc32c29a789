// How an imported song looks in the score: a clef for each track chosen from its notes, the
// key from the file's key signature, and a title block without the placeholders of a new song
// (a MIDI file names neither a composer nor a subtitle, nor tempo words or dynamics).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/ScoreSettings.h"

namespace quavel {

// How many notes of a track have each pitch.
using PitchCounts = std::array<uint32_t, 256>;

// Clef codes of the written clef table.
inline constexpr uint8_t ClefTreble = 0;
inline constexpr uint8_t ClefTrebleOctaveDown = 1;
inline constexpr uint8_t ClefBass = 2;

// Bass when most notes lie below middle c (pitch 48, which sounds as MIDI key 60), treble
// otherwise; the treble clef with 8 below instead when it needs less than half the ledger
// lines of that choice (tenor-range parts around middle c). 0 for a track without notes.
uint8_t ClefForPitches(const PitchCounts& counts);

// The clef that fits the range of a track's notes: treble or bass, whichever needs fewer
// ledger lines, and the treble clef with 8 below only for a tenor-range part, one centred
// just below middle c that needs many ledger lines on either staff and far fewer on that one
// (a tenor voice, a guitar). Treble for a track without notes.
uint8_t ClefForRange(const PitchCounts& counts);

// The key code (0 "C-Dur" .. 11 "F-Dur") of a key-signature event's count of sharps (above 0)
// or flats (below 0); a minor key's count is that of its relative major. Keys with 6 or 7
// flats and 7 sharps take the code of the key that sounds the same. -1 outside -7..7.
int KeyForSignature(int sharpsOrFlats);

// How the bytes of a MIDI text that are no valid UTF-8 are read: as Latin-1, as other programs
// write them, or as code page 850, as earlier Quavel versions wrote theirs (a file that carries
// Quavel's banner). Valid UTF-8, as Quavel and most programs write now, is read as UTF-8.
enum class LegacyText : uint8_t { Latin1, Cp850 };

// The characters of a MIDI text, up to its first zero byte.
std::u32string DecodeMidiText(std::string_view bytes, LegacyText legacy = LegacyText::Latin1);

// A title from the bytes of a MIDI text event: control characters dropped, blanks trimmed,
// characters code page 850 lacks as '?', at most 79 characters.
Cp850String TitleFromMidiText(std::string_view bytes, LegacyText legacy = LegacyText::Latin1);
// A track name from the bytes of a track-name event: characters code page 850 lacks as '?', at
// most 79 characters; empty when it holds nothing but blanks and control characters.
Cp850String TrackNameFromMidiText(std::string_view bytes, LegacyText legacy = LegacyText::Latin1);
// A title from a file name (UTF-8) without its extension, cleaned the same way.
Cp850String TitleFromFileName(std::string_view utf8);

// The title block of an imported song: the title (shown when there is one), no subtitle, no
// composer, no tempo words, no dynamics.
void SetImportedTitles(ScoreSettings& settings, const Cp850String& title);

}  // namespace quavel
