// The bracket editor ("Klammer bearbeiten", dialog 2007): the first and last staff of a
// bracket and whether it is a brace. GUI thread only.
#pragma once

#include <functional>

#include "model/SongRecords.h"

class QWidget;

namespace quavel {

inline constexpr int BracketEditorHelpPanel = 3440;

// Edits `bracket`; OK writes it and returns true, Cancel leaves it as it was. A staff field
// whose text holds no number keeps the bracket's value.
bool DlgEditBracket(QWidget* parent, Bracket& bracket, const std::function<void(int)>& showHelp);

}  // namespace quavel
