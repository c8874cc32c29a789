/*
 * Finds songs in the list of open ones, picks window numbers, and works out the paths under which
 * songs are saved. The searches by path and for an untouched song pass over songs still loading
 * and lock each other song while examining it. SongSavePath builds on WithSongExtension and also
 * looks in the folder, so that saving reuses an existing file whose extension differs just in
 * case.
 */
#include "shell/SongList.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace quavel {

int SongList::NextWindowNumber() const {
  std::set<int> used;
  for (const auto& song : songs) used.insert(song->number);
  // Takes the lowest free number, so gaps are filled: with 0, 1 and 3 in use the result is 2.
  int n = 0;
  while (used.count(n)) ++n;
  return n;
}

std::shared_ptr<Song> SongList::FindByNumber(int number) const {
  for (const auto& song : songs) {
    if (song->number == number) return song;
  }
  return nullptr;
}

std::shared_ptr<Song> SongList::FindByPath(const std::string& path) const {
  for (const auto& song : songs) {
    if (song->loading) continue;  // its name and path are not known yet
    auto lock = song->Lock();
    if (!IsUntitled(*song) && song->path == path) return song;
  }
  return nullptr;
}

std::shared_ptr<Song> SongList::FindUntouched() const {
  for (const auto& song : songs) {
    if (song->loading) continue;
    auto lock = song->Lock();
    const bool empty = std::all_of(song->tracks.begin(), song->tracks.end(),
                                   [](const Track& t) { return t.bars.empty(); });
    // Having no bars is not enough: a song emptied by editing still has undo steps or is marked
    // modified. The loading flag is tested again now that the lock is held.
    if (empty && !song->undoTop() && !song->modified && !song->loading) return song;
  }
  return nullptr;
}

void SongList::Remove(const Song* song) {
  // Compares addresses, not contents; the song itself lives on while someone else shares it.
  songs.erase(
      std::remove_if(songs.begin(), songs.end(), [song](const auto& s) { return s.get() == song; }),
      songs.end());
}

bool IsUntitled(const Song& song) {
  return song.name.rfind("Unbenan", 0) == 0;
}

std::string WithSongExtension(const std::string& path) {
  // Only the part after the last slash is searched for a dot: "/a.b/lied" becomes "/a.b/lied.mus",
  // while "lied.v2" stays as it is.
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.find('.') == std::string::npos ? path + ".mus" : path;
}

namespace {

bool IsSongExtension(std::string extension) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // UTF-8 bytes can be.
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return extension == ".MUS";
}

}  // namespace

std::string SongSavePath(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path wanted(WithSongExtension(path));
  std::error_code ec;
  // An exact match on disk wins, and a name with another extension is taken literally.
  if (fs::exists(wanted, ec) || !IsSongExtension(wanted.extension().string())) {
    return wanted.string();
  }
  // A bare file name has no parent path, so the current folder is searched; the result below is
  // built on the empty parent and stays bare.
  const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
  std::vector<fs::path> sameSong;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& found = it->path();
    // The stem must match exactly: for "lied" an existing "lied.MUS" is chosen, but "Lied.MUS" is
    // not.
    if (found.stem() == wanted.stem() && IsSongExtension(found.extension().string())) {
      sameSong.push_back(wanted.parent_path() / found.filename());
    }
  }
  if (sameSong.empty()) return wanted.string();
  // Both spellings beside each other: always the same one of them.
  return std::min_element(sameSong.begin(), sameSong.end())->string();
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // Removes "." and ".." by text alone, without resolving symbolic links: "/a/b/../c.mus" becomes
  // "/a/c.mus".
  return ec ? path : absolute.lexically_normal().string();
}

bool IsSongFileName(const std::string& name) {
  // Everything from the first dot counts as the extension, so "lied.Mus" is accepted and "a.b.mus"
  // is not.
  const size_t dot = name.find('.');
  if (dot == std::string::npos) return false;
  std::string tail = name.substr(dot);
  for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return tail == ".MUS";
}

}  // namespace quavel
