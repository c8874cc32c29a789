// The bar options dialog (2004, "Takt-Optionen", `DlgBarOpts`): the volume of the selected bars
// of the cursor track and the tempo of the bars with their numbers on all tracks.
// GUI thread only.
#pragma once

#include "dialogs/DialogParts.h"
#include "editor/EditorWindow.h"
#include "model/Song.h"

class QWidget;

namespace quavel {

inline constexpr int BarOptionsHelpPanel = 3450;
// The valid values: a bar's tempo byte, and a volume that is a note's MIDI velocity.
inline constexpr int MinTempo = 11, MaxTempo = 255;
inline constexpr int MinVolume = 1, MaxVolume = 127;
inline constexpr const char* MsgBadTempo = "Ungültiges Tempo. Erlaubt sind 11 bis 255 BPM.";
inline constexpr const char* MsgBadVolume = "Ungültige Lautstärke. Erlaubt sind 1 bis 127.";

// Runs the dialog on the selected bars of `song`; true when OK changed them.
bool DlgBarOpts(QWidget* parent, Song& song, EditorWindow& window, const HelpHandler& showHelp);

// The dialog when the cursor stands on a bar, else a beep (440 Hz, 200 ms), after which the
// song counts as modified. Cancel in the dialog leaves the song as it was.
void OpenBarOptions(QWidget* parent, Song& song, EditorWindow& window, const HelpHandler& showHelp);

}  // namespace quavel
