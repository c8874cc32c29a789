// The open documents as the host of their song windows: what a window asks of the program goes
// from here to the main window, the layout worker, the tone generator or a dialog in one step.
#include <QPoint>

#include "dialogs/LyricsDialog.h"
#include "shell/DocumentWindows.h"
#include "shell/SongWindow.h"
#include "widgets/MessageBoxes.h"

namespace quavel {

void DocumentWindows::Activated(SongWindow&) {
  host_.UpdateStatus();
}

void DocumentWindows::DispatchCommand(int command) {
  host_.DispatchCommand(command);
}

void DocumentWindows::ShowPopupMenu(int menu, const QPoint& globalPos) {
  host_.ShowSongPopup(menu, globalPos);
}

void DocumentWindows::RequestLayout(const std::shared_ptr<Song>& song) {
  layout_->Post(song);
}

bool DocumentWindows::EditLyrics(LyricEntry& entry) {
  return DlgTextInput(&main_, entry, [this](int panel) { host_.ShowHelp(panel); });
}

// A song file dropped on a song window opens in a window of its own.
void DocumentWindows::OpenDroppedFile(const std::string& path) {
  if (PathFits(path)) Load(path, false);
}

void DocumentWindows::StatusChanged(const Song& song) {
  // The title's "*" follows every edit, which always ends with a status refresh.
  if (SongWindow* window = WindowOf(&song)) window->ShowTitle();
  host_.UpdateStatus();
}

void DocumentWindows::SetStatusField(int field, const std::string& text) {
  host_.SetStatusField(field, text);
}

void DocumentWindows::MouseReleased(Qt::MouseButton button) {
  host_.MouseReleased(button);
}

void DocumentWindows::ShowMessageBox(QWidget& over, const std::string& text) {
  ShowMessage(&over, text);
}

bool DocumentWindows::AskYesNoBox(QWidget& over, const std::string& title,
                                  const std::string& text) {
  return AskYesNo(&over, title, text);
}

bool DocumentWindows::PlayTone(int frequency, int milliseconds) {
  return tones_ && tones_->Play(frequency, milliseconds);
}

}  // namespace quavel
