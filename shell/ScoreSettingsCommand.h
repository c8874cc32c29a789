// Commands 1045 "Satz-~Einstellungen..." and, in score mode, 1051 "Optionen": the score
// settings notebook for a song, repainting the song's window after each change. GUI thread.
#pragma once

#include <functional>
#include <memory>

#include "model/Song.h"

class QWidget;

namespace quavel {

class DocumentWindows;

// Opens the notebook for `song` (nothing while it is loading) and returns when it closes.
void OpenScoreSettings(QWidget* parent, DocumentWindows& documents,
                       const std::shared_ptr<Song>& song,
                       const std::function<void(int panel)>& showHelp);

}  // namespace quavel
