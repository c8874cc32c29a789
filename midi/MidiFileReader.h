// Reads a Standard MIDI File into a freshly made song: notes with their start and length,
// track names, time signatures as bar lengths, the tempo and volume of every bar, lyrics, and
// an instrument when a track names one exactly as the instrument list does or sets a program. Runs
// on the caller's thread and holds the song's lock while it fills the song. Any input is safe:
// damaged files import what could be read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "midi/ImportedPartInfo.h"
#include "midi/MidiImportOptions.h"
#include "model/EditorUi.h"
#include "model/Song.h"

namespace quavel {

enum class MidiImportStatus {
  Imported,  // the song holds what the file gave (messages, if any, were information)
  Refused,   // nothing was imported; `message` says why
};

struct MidiImportResult {
  MidiImportStatus status = MidiImportStatus::Imported;
  std::string message;   // German reason when refused (UTF-8)
  bool damaged = false;  // the file ended early or held events that run past their chunk
  int noteCount = 0;
  ImportedPartList parts;  // every part found, with the track it went to
};

// Bars an imported track may have; notes after them are left out (a few seconds of a damaged
// file can otherwise ask for millions of bars).
inline constexpr int MaxImportBars = 10000;

// Checks the name (extension ".mid", ".midi" or ".kar" in any letter case), reads the file and
// imports it. A wrong name or an unreadable file beeps; the other messages are shown through `ui`.
MidiImportResult ImportMidiFile(Song& song, const std::string& path, EditorUi& ui,
                                const MidiImportOptions& options = MidiImportOptions::Plain());

// The same from the bytes of a file; `fileName` gives the title when the file names no sequence,
// and a ".kar" name reads its text events as lyrics.
MidiImportResult DecodeMidiFile(Song& song, std::string_view bytes, EditorUi& ui,
                                std::string_view fileName = {},
                                const MidiImportOptions& options = MidiImportOptions::Plain());

// The parts an import of these bytes with these options finds, and where each would go,
// without a song to show them in (the "MIDI-Import" dialog's list). Refused files give none.
ImportedPartList SurveyMidiFile(std::string_view bytes, const MidiImportOptions& options,
                                std::string_view fileName = {});

// True for a file name whose extension is ".mid", ".midi" or ".kar" (a karaoke file) in any
// letter case.
bool HasMidiExtension(const std::string& path);
// True for a ".kar" name in any letter case.
bool HasKaraokeExtension(const std::string& path);

// The title the window gives the import's information boxes.
inline constexpr const char* MsgImportTitle = "Import";
inline constexpr const char* MsgTooManyTracks =
    "Mehr als %d Spuren. Die folgenden Spuren werden ignoriert.";
// Parts no track was left for, named one per line after the text.
inline constexpr const char* MsgPartsLeftOut =
    "Die MIDI-Datei enthält mehr Stimmen, als %d Spuren fassen. Nicht importiert wurden:";
inline constexpr const char* MsgMidiDamaged =
    "Die MIDI-Datei ist unvollständig oder beschädigt. Es wurde importiert, was lesbar war.";
inline constexpr const char* MsgMidiSmpte =
    "Die MIDI-Datei zählt die Zeit in SMPTE-Bildern und kann nicht importiert werden.";
inline constexpr const char* MsgMidiNoDivision =
    "Die MIDI-Datei gibt keine Zeitbasis an (0 Ticks je Viertelnote) und kann nicht importiert "
    "werden.";
inline constexpr const char* MsgMidiTooLong =
    "Die MIDI-Datei ist länger als %d Takte. Die Noten danach werden ignoriert.";
inline constexpr const char* MsgNotMidi = "Die Datei ist keine MIDI-Datei.";
inline constexpr const char* MsgMidiWrongName =
    "Die Datei hat nicht die Endung .mid, .midi oder .kar.";
inline constexpr const char* MsgMidiCannotOpen = "Konnte Datei nicht öffnen!";

}  // namespace quavel
