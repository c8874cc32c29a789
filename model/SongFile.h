// The song file (".MUS", magic "QMUS"): the song's records byte for byte, little-endian.
#pragma once

#include <string>

#include "base/AtomicFile.h"
#include "model/Song.h"

namespace quavel {

struct SongFileResult {
  bool ok = true;
  std::string message;  // German text for the user when something went wrong (UTF-8)
};

// The bytes of the song file. Takes the song's lock while it walks the song.
std::string EncodeSongFile(const Song& song);

// Writes the song to `path` without ever destroying the previous file. On success the song's
// name and path are set as after a save, and the modified flag is cleared unless the song
// changed while the file was being written. On failure nothing changes but the message
// ("Konnte Datei nicht speichern!" with the reason).
SongFileResult WriteSongFile(Song& song, const std::string& path, const WriteFunction& write = {});

// Fills a freshly created, empty song from the file. Wrong magic or an unreadable file leaves
// the song as it was; a damaged or truncated file keeps what was read and reports it.
SongFileResult ReadSongFile(Song& song, const std::string& path);
// The same from bytes in memory (name and path are not touched).
SongFileResult DecodeSongFile(Song& song, std::string_view bytes);

inline constexpr const char* MsgCannotOpen = "Konnte Datei nicht öffnen!";
inline constexpr const char* MsgWrongFormat = "Falsches Datei-Format!";
inline constexpr const char* MsgCannotSave = "Konnte Datei nicht speichern!";
inline constexpr const char* MsgTruncated =
    "Die Datei ist unvollständig oder beschädigt. Es wurde geladen, was lesbar war.";

// Why a file could not be written, in German, from the system's error number.
std::string SaveFailureReason(int error);

// The file name with its extension, without directories.
std::string FileNameOf(const std::string& path);

}  // namespace quavel
