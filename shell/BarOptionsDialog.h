// The bar options dialog (2004, "Takt-Optionen", `DlgBarOpts`): the volume of the selected bars
// of the cursor track and the tempo of the bars with their numbers on all tracks.
// GUI thread only.
#pragma once

#include "editor/EditorWindow.h"
#include "model/Song.h"
#include "shell/DialogParts.h"

class QWidget;

namespace quavel {

inline constexpr int BarOptionsHelpPanel = 3450;
inline constexpr const char* MsgBadTempo = "Ungültiges Tempo";
inline constexpr const char* MsgBadVolume = "Ungültige Lautstärke";

// Runs the dialog on the selected bars of `song`; true when OK changed them.
bool DlgBarOpts(QWidget* parent, Song& song, EditorWindow& window, const HelpHandler& showHelp);

// The dialog when the cursor stands on a bar, else a beep (440 Hz, 200 ms). The song counts as
// modified afterwards either way.
void OpenBarOptions(QWidget* parent, Song& song, EditorWindow& window, const HelpHandler& showHelp);

}  // namespace quavel
