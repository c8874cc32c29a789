/*
 * Opens the modal score settings notebook and connects it to the song's window through hooks that
 * find the window by the song's address.
 */
#include "shell/ScoreSettingsCommand.h"

#include "editor/EditorWidget.h"
#include "notebook/Notebook.h"
#include "shell/DocumentWindows.h"
#include "shell/SongWindow.h"

namespace quavel {

void OpenScoreSettings(QWidget* parent, DocumentWindows& documents,
                       const std::shared_ptr<Song>& song,
                       const std::function<void(int panel)>& showHelp) {
  if (!song || song->loading) return;
  const Song* key = song.get();
  NotebookHooks hooks;
  // The window is looked up each time: the notebook never keeps a widget of the shell.
  hooks.songChanged = [&documents, key] {
    // A song without a window is simply not repainted.
    if (SongWindow* window = documents.WindowOf(key)) {
      window->editor().InvalidateAll();
      window->editor().UpdateStatus();
      window->UpdateTitle();
    }
  };
  hooks.showHelp = showHelp;
  hooks.clientSize = [&documents, key] {
    SongWindow* window = documents.WindowOf(key);
    return window ? window->editor().size() : QSize();
  };
  // Returns when the notebook closes, so the hooks may hold `documents` by reference.
  DlgNoteOptions(parent, *song, hooks);
}

}  // namespace quavel
