// The file playback plays: the song written as "TMP.MID" in a per-user temporary directory,
// deleted before it is written and again when the program ends.
#pragma once

#include <string>

#include "model/EditorUi.h"
#include "model/Song.h"

namespace quavel {

inline constexpr const char* PlaybackFileName = "TMP.MID";

// A directory only this user can write to: $XDG_RUNTIME_DIR/quavel when the session has one,
// otherwise quavel-<uid> in the system's temporary directory. Created on first use; empty when
// no such directory can be made.
std::string PlaybackDirectory();

// The full path of "TMP.MID" in that directory.
std::string PlaybackFilePath();

// Deletes the old file and writes the song to it (the writer asks before it replaces a file
// that could not be deleted). True when the file was written.
bool WritePlaybackFile(const Song& song, EditorUi& ui);

// Deletes the file; a missing file is no error.
void RemovePlaybackFile();

}  // namespace quavel
