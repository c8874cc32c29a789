// Which dropped files a song window takes: song files, by the part of the name from its first
// dot, in any letter case ("SONG.MUS", "song.mus"; not "my.song.mus").
#pragma once

#include <string_view>

namespace quavel {

bool IsDroppableSongFile(std::string_view fileName);

}  // namespace quavel
