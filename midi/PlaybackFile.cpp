/*
 * The directory is chosen once, by trying candidates in order until one passes the ownership and
 * permission check. Writing and removing both build their path from that choice, and an empty
 * string carries failure up to them.
 */
#include "midi/PlaybackFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "midi/MidiFileWriter.h"

namespace quavel {
namespace {

// True when `dir` is a real directory (no link) that belongs to us and nobody else may write.
bool IsPrivateDirectory(const std::string& dir) {
  // lstat looks at a link itself, so a link to a directory fails S_ISDIR. Mask 022 holds the group
  // and other write bits: 0755 passes, 0775 does not.
  struct stat info {};
  if (lstat(dir.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 022) == 0;
}

std::string MakePrivateDirectory(const std::string& dir) {
  // EEXIST also comes for a file or link of that name, so the check below decides.
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return IsPrivateDirectory(dir) ? dir : std::string();
}

std::string FindPlaybackDirectory() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    if (IsPrivateDirectory(runtime)) {
      std::string dir = MakePrivateDirectory(std::string(runtime) + "/quavel");
      if (!dir.empty()) return dir;
    }
  }
  std::error_code ec;
  const std::string temp = std::filesystem::temp_directory_path(ec).string();
  const std::string base = ec ? std::string("/tmp") : temp;
  std::string dir = MakePrivateDirectory(base + "/quavel-" + std::to_string(getuid()));
  if (!dir.empty()) return dir;
  // Someone else holds that name: a fresh directory of our own for this run.
  std::string pattern = base + "/quavel-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace

std::string PlaybackDirectory() {
  // Kept for the whole run, even when empty; a second search could make another mkdtemp directory.
  static const std::string dir = FindPlaybackDirectory();
  return dir;
}

std::string PlaybackFilePath() {
  const std::string dir = PlaybackDirectory();
  return dir.empty() ? std::string() : dir + "/" + PlaybackFileName;
}

bool WritePlaybackFile(const Song& song, EditorUi& ui) {
  std::string path = PlaybackFilePath();
  if (path.empty()) {
    ui.ShowMessage(MsgExportFailed);
    return false;
  }
  RemovePlaybackFile();
  return ExportMidiFile(song, path, ui) == MidiExportResult::Written;
}

void RemovePlaybackFile() {
  const std::string path = PlaybackFilePath();
  if (!path.empty()) unlink(path.c_str());
}

}  // namespace quavel
