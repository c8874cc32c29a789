// The open songs, the bar clipboard and the file history: what the shell's commands work on.
//
// Ownership: the list holds each open song as a shared pointer; a worker job for a song holds it
// too while the job runs, so a song closed meanwhile is freed only when that job is done.
// Threads: GUI thread only; workers see a song only through their job.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/Song.h"
#include "model/UndoClipboard.h"
#include "shell/ProfileRecords.h"

namespace quavel {

struct SongList {
  std::vector<std::shared_ptr<Song>> songs;  // in order of creation
  Clipboard clipboard;
  FileHistory history;

  // The smallest window number no open song uses.
  int NextWindowNumber() const;
  std::shared_ptr<Song> FindByNumber(int number) const;
  // The open song loaded from or saved to `path`, if any.
  std::shared_ptr<Song> FindByPath(const std::string& path) const;
  // The first song a file may be loaded into: nothing entered, nothing to undo, not modified
  // and not being loaded.
  std::shared_ptr<Song> FindUntouched() const;
  void Remove(const Song* song);
};

// A song that has never been saved: its name starts with "Unbenan".
bool IsUntitled(const Song& song);
// The path with ".mus" added when its file name has no "." at all.
std::string WithSongExtension(const std::string& path);
// Where a song chosen as `path` is saved: ".mus" is added to a name without extension, and when
// no file has exactly that name but one differs from it only in the letter case of ".mus"
// ("lied.MUS" for "lied.mus"), that file is the one meant.
std::string SongSavePath(const std::string& path);
// The path as an absolute one, so it names the same file from any working folder.
std::string AbsolutePath(const std::string& path);
// Whether a dropped or chosen file name is a song file: from its first "." on, ".MUS" in any
// letter case ("lied.mus" yes; "lied.mid" and "lied.neu.mus" no).
bool IsSongFileName(const std::string& name);

}  // namespace quavel
