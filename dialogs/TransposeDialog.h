// The transpose dialog (2003, "Takte transponieren", `DlgTrackTransp`): moves the notes of the
// selected bars by a number of semitones. GUI thread only.
#pragma once

#include "dialogs/DialogParts.h"
#include "editor/EditorWindow.h"
#include "model/Song.h"

class QWidget;

namespace quavel {

inline constexpr int TransposeHelpPanel = 3415;

// Runs the dialog on the selected bars of `song`; true when OK transposed them.
bool DlgTrackTransp(QWidget* parent, Song& song, EditorWindow& window, const HelpHandler& showHelp);

}  // namespace quavel
