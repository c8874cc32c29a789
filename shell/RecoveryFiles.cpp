/*
 * Keeps a copy of each unsaved song as a pair of files with a common stem, a .MUS with the song
 * and a .txt with its name and path. Write and Remove handle the pairs of this process. At the
 * next start Leftovers lists the pairs whose process has ended, RestoreSong loads one into a song,
 * and Discard deletes it.
 */
#include "shell/RecoveryFiles.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/AtomicFile.h"
#include "model/SongFile.h"

namespace quavel {
namespace {

namespace fs = std::filesystem;

constexpr const char* Prefix = "quavel-";

bool ProcessRuns(int pid) {
  // Signal 0 delivers nothing and just tests whether the process exists; EPERM means it exists but
  // belongs to another user. Zero and negative numbers would address process groups, so they are
  // excluded first.
  return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

}  // namespace

RecoveryFiles::RecoveryFiles(std::string dir, int ownerPid)
    : dir_(std::move(dir)), owner_(ownerPid) {}

std::string RecoveryFiles::Stem(int windowNumber) const {
  // Process 4711 and window 2 give "quavel-4711-2" in the folder; Leftovers parses the same
  // pattern, so the two must change together.
  return dir_ + "/" + Prefix + std::to_string(owner_) + "-" + std::to_string(windowNumber);
}

bool RecoveryFiles::Write(const Song& song) const {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  std::string bytes, info, name, path;
  int number;
  {
    // The lock covers just the encoding and the copying of the texts, so the song is not held
    // during the slow file writes.
    auto lock = song.Lock();
    bytes = EncodeSongFile(song);
    name = song.name;
    path = song.path;
    number = song.number;
  }
  info = name + "\n" + path + "\n";
  const std::string stem = Stem(number);
  // The song first: a description never points at a copy that is not complete.
  return WriteFileAtomically(stem + ".MUS", bytes, nullptr) &&
         WriteFileAtomically(stem + ".txt", info, nullptr);
}

void RecoveryFiles::Remove(int windowNumber) const {
  std::error_code ec;
  const std::string stem = Stem(windowNumber);
  // The reverse of the order in Write: an interruption leaves a song without a description, not a
  // description without its song.
  fs::remove(stem + ".txt", ec);
  fs::remove(stem + ".MUS", ec);
}

std::vector<RecoveredSong> RecoveryFiles::Leftovers() const {
  std::vector<std::pair<std::pair<int, int>, RecoveredSong>> found;
  std::error_code ec;
  // If the folder does not exist, the iterator is at its end at once and the list stays empty.
  for (const auto& entry : fs::directory_iterator(dir_, ec)) {
    const std::string file = entry.path().filename().string();
    int pid = 0, number = 0;
    char tail[8] = {};
    // "%4s" reads one character more than "MUS" has, so a longer extension such as "MUSX" fails
    // the comparison. Files of this running process are skipped too, as its own id is alive.
    if (std::sscanf(file.c_str(), "quavel-%d-%d.%4s", &pid, &number, tail) != 3 ||
        std::string(tail) != "MUS" || ProcessRuns(pid)) {
      continue;
    }
    RecoveredSong song;
    song.file = entry.path().string();
    std::ifstream info(dir_ + "/" + Prefix + std::to_string(pid) + "-" + std::to_string(number) +
                       ".txt");
    // Without a readable text file both strings stay empty, and RestoreSong then leaves the new
    // window's name alone.
    std::getline(info, song.name);
    std::getline(info, song.path);
    found.push_back({{pid, number}, song});
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<RecoveredSong> result;
  for (auto& f : found) result.push_back(std::move(f.second));
  return result;
}

void RecoveryFiles::Discard(const RecoveredSong& song) {
  std::error_code ec;
  fs::remove(song.file, ec);
  fs::path info(song.file);
  info.replace_extension(".txt");
  fs::remove(info, ec);
}

bool RestoreSong(const RecoveredSong& copy, Song& song) {
  std::string bytes;
  if (!ReadWholeFile(copy.file, bytes)) return false;
  const SongFileResult result = DecodeSongFile(song, bytes);
  // A truncated copy is accepted with whatever could be decoded; other decoding errors give up.
  if (!result.ok && result.message != MsgTruncated) return false;
  auto lock = song.Lock();
  // An untitled song keeps the name of its new window; a saved one its own name and path.
  if (!copy.name.empty() && copy.name.rfind("Unbenan", 0) != 0) {
    song.name = copy.name;
    song.path = copy.path;
  }
  song.modified = 1;
  return true;
}

}  // namespace quavel
