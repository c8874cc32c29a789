// The bracket editor ("Klammer bearbeiten", dialog 2007): the first and last staff of a
// bracket and whether it is a brace. GUI thread only.
#pragma once

#include <functional>

#include "model/SongRecords.h"

class QWidget;

namespace quavel {

inline constexpr int BracketEditorHelpPanel = 3440;

// Edits `bracket`; OK writes it and returns true, Cancel leaves it as it was. OK refuses a
// staff field that holds no staff number 0..15, with a message, and the dialog stays open.
bool DlgEditBracket(QWidget* parent, Bracket& bracket, const std::function<void(int)>& showHelp);

}  // namespace quavel
