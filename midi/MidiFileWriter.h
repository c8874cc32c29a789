// Writes a song as a Standard MIDI File of format 1 with 192 ticks per quarter note: a conductor
// track with the song's key and the tempo and meter of its first bar, then one track chunk per
// track that has bars, each with a tempo and a time signature event at every bar start. Texts
// are written as UTF-8. Runs on the caller's thread and holds the song's lock while it reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/EditorUi.h"
#include "model/Song.h"

namespace quavel {

inline constexpr uint16_t MidiDivision = 192;  // ticks per quarter note; one 64th is 12 ticks

// Event kinds of a track's event list (besides 0x90 + channel and 0x80 + channel).
inline constexpr uint8_t MidiEventTempo = 0x51;
inline constexpr uint8_t MidiEventTimeSignature = 0x58;

// The program's banner, the first text event of the conductor track (120 characters).
extern const char* const MidiBanner;

struct MidiEvent {
  int32_t time = 0;   // absolute ticks from the start of the song
  uint8_t kind = 0;   // MidiEventTempo, MidiEventTimeSignature, 0x90 + ch or 0x80 + ch
  uint8_t data1 = 0;  // tempo: beats per minute; time signature: numerator; note: key
  uint8_t data2 = 0;  // time signature: denominator as stored in the bar; note: velocity
};

// Sorted by time. At one tick the note-offs of the notes ending there come first, then the bar's
// tempo and time signature, then the note-ons, then the note-offs of notes of no length.
using MidiEventList = std::vector<MidiEvent>;

// The tempo event's value: microseconds per quarter note (60000000 / beats per minute, truncated
// and limited to three bytes).
uint32_t MidiTempoMicros(int beatsPerMinute);

// The key signature's count of sharps (above 0) or flats (below 0) of a song key (0 "C-Dur" ..
// 11 "F-Dur"); 0 for a code outside that list.
int SharpsOrFlatsOfKey(int key);

// The time-sorted events of track `track` (0..15) on channel `track`.
MidiEventList BuildTrackEvents(const Song& song, int track);

// Appends the MTrk chunk of track `track` to `file`.
void WriteTrackChunk(const Song& song, std::string& file, int track);

// The bytes of the whole file.
std::string EncodeMidiFile(const Song& song);

enum class MidiExportResult { Written, Declined, Failed };

// Completes `fileName` with ".MID" when it has no dot, asks before it replaces an existing file
// and writes the file without ever leaving a half-written one. A failure is shown through `ui`.
MidiExportResult ExportMidiFile(const Song& song, std::string& fileName, EditorUi& ui);

inline constexpr const char* MsgExportTitle = "Datei exportieren";
inline constexpr const char* MsgExportOverwrite =
    "Die Datei existiert bereits. Wollen Sie sie überschreiben?";
inline constexpr const char* MsgExportFailed = "Konnte die MIDI-Datei nicht schreiben!";

}  // namespace quavel
