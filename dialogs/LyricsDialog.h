// The lyrics of one position of a bar: eight entry fields, one per verse.
#pragma once

#include <functional>

#include "model/SongRecords.h"

class QWidget;

namespace quavel {

inline constexpr int LyricsHelpPanel = 3401;

// Shows the verses of `entry` for editing; OK writes them back and returns true, Cancel leaves
// the entry as it was. Help shows panel 3401 through `showHelp`.
bool DlgTextInput(QWidget* parent, LyricEntry& entry, const std::function<void(int)>& showHelp);

}  // namespace quavel
