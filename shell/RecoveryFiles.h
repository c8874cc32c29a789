// Recovery files: copies of songs with unsaved changes, written every few minutes so that a
// crash or a power cut loses little. Each running program writes its own files, named after its
// process id and the song's window number, beside a small text file with the song's name and
// path. The song's own file is never touched. Files left by a program that no longer runs are
// offered at the next start.
//
// Threads: `Write` and `Remove` run on the save worker, in order with the saves; the rest on the
// GUI thread.
#pragma once

#include <string>
#include <vector>

#include "model/Song.h"

namespace quavel {

struct RecoveredSong {
  std::string file;  // the song file of the copy
  std::string name;  // the song's name and path when the copy was written
  std::string path;
};

class RecoveryFiles {
 public:
  // `dir` is created when needed; `ownerPid` names this program's files.
  RecoveryFiles(std::string dir, int ownerPid);

  // Writes the song's copy (atomically); false when it could not be written.
  bool Write(const Song& song) const;
  void Remove(int windowNumber) const;
  // The copies left by programs that no longer run, oldest window first.
  std::vector<RecoveredSong> Leftovers() const;
  static void Discard(const RecoveredSong& song);

  const std::string& dir() const { return dir_; }

 private:
  std::string Stem(int windowNumber) const;
  std::string dir_;
  int owner_;
};

// Reads a copy into a fresh song: its bars and settings, its name and path, marked modified.
bool RestoreSong(const RecoveredSong& copy, Song& song);

}  // namespace quavel
