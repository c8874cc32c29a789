// The profile "Quavel.INI" in the user's configuration folder (~/.config/Quavel/): the main
// window's placement, the file history, the sound settings and the choices of the last MIDI
// import. GUI thread only.
#pragma once

#include <optional>
#include <string>

#include "midi/MidiImportOptions.h"
#include "midi/SoundSettings.h"
#include "shell/ProfileRecords.h"

namespace quavel {

struct ProfileData {
  std::optional<MainWindowPlacement> placement;  // absent on the first start
  FileHistory history;
  SoundSettings sound;
  int recoverySeconds = 120;  // how often songs with unsaved changes are copied
};

// Where the recovery copies of unsaved songs go (~/.local/share/Quavel/recovery).
std::string RecoveryDirectory();

// The path of the profile file.
std::string ProfilePath();
ProfileData ReadProfile();
// Writes the placement and the file history, keeping the other entries.
void WriteProfile(const MainWindowPlacement& placement, const FileHistory& history);

// The choices the last "MIDI-Import" dialog was closed with (group "MIDI-Import"); an entry that
// is missing or holds a word it cannot mean gives that choice's default.
MidiImportOptions ReadMidiImportChoices();
// Keeps them for the next import, keeping the other entries.
void WriteMidiImportChoices(const MidiImportOptions& choices);

}  // namespace quavel
