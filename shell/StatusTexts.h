// What the status line shows for a song: its seven fields in the song's mode.
#pragma once

#include <array>
#include <string>

#include "model/Song.h"

namespace quavel {

inline constexpr int StatusFieldCount = 7;
using StatusTexts = std::array<std::string, StatusFieldCount>;

// Fields 0..5 by mode (track name or page, bar or zoom, tempo or pitch, metre or grid, volume,
// instrument) and field 6 "Verändert" while the song has unsaved changes. Takes the song lock.
StatusTexts StatusTextsOf(const Song& song);

}  // namespace quavel
