// The track options dialog (2002, "Spur-Optionen", `DlgTrackOpts`): the name and instrument of
// the cursor track. GUI thread only.
#pragma once

#include "dialogs/DialogParts.h"
#include "editor/EditorWindow.h"
#include "model/Song.h"

class QWidget;

namespace quavel {

inline constexpr int TrackOptionsHelpPanel = 3445;
// What a track's name buffer holds besides its terminating zero.
inline constexpr int TrackNameLimit = 79;

// Runs the dialog on the cursor track of `song`; true when OK changed the track.
bool DlgTrackOpts(QWidget* parent, Song& song, EditorWindow& window, const HelpHandler& showHelp);

}  // namespace quavel
