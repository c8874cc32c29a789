#include "shell/SongList.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace quavel {

int SongList::NextWindowNumber() const {
  std::set<int> used;
  for (const auto& song : songs) used.insert(song->number);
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
    if (empty && !song->undoTop() && !song->modified && !song->loading) return song;
  }
  return nullptr;
}

void SongList::Remove(const Song* song) {
  songs.erase(
      std::remove_if(songs.begin(), songs.end(), [song](const auto& s) { return s.get() == song; }),
      songs.end());
}

bool IsUntitled(const Song& song) {
  return song.name.rfind("Unbenan", 0) == 0;
}

std::string WithSongExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.find('.') == std::string::npos ? path + ".MUS" : path;
}

bool IsSongFileName(const std::string& name) {
  const size_t dot = name.find('.');
  if (dot == std::string::npos) return false;
  std::string tail = name.substr(dot);
  for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return tail == ".MUS";
}

}  // namespace quavel
