// What a song window's editor asks of the program around it: the main window's commands,
// pop-up menus and status line, the layout worker, the lyrics dialog, messages and questions,
// opening a dropped file and sounding tones. The shell implements it for every song window;
// tests record it.
//
// GUI thread only.
#pragma once

#include <Qt>
#include <memory>
#include <string>

class QPoint;
class QWidget;

namespace quavel {

struct LyricEntry;
struct Song;

class EditorHost {
 public:
  virtual ~EditorHost() = default;

  // Carries out a menu command in the main window's dispatcher. The editor calls it after the
  // key that asked for it has ended, with the song no longer held.
  virtual void DispatchCommand(int command) = 0;
  // The pop-up menu of a mode (PopupTrackMode, PopupBarMode, PopupScoreMode) at a screen point.
  virtual void ShowPopupMenu(int menu, const QPoint& globalPos) = 0;
  // A full layout run of the song on the layout worker; the window repaints after it.
  virtual void RequestLayout(const std::shared_ptr<Song>& song) = 0;
  // The lyrics dialog for one entry; true when the user confirmed it.
  virtual bool EditLyrics(LyricEntry& entry) = 0;
  // A song file dropped on the window: it opens in a window of its own.
  virtual void OpenDroppedFile(const std::string& path) = 0;
  // The song changed or its window took the focus: its title and status texts show it anew.
  virtual void StatusChanged(const Song& song) = 0;
  virtual void SetStatusField(int field, const std::string& text) = 0;
  // A mouse button released over the window (it raises the bar's buttons, hides the bubble).
  virtual void MouseReleased(Qt::MouseButton button) = 0;
  // The error box and the Yes/No question (true for Yes), in front of `over`.
  virtual void ShowMessageBox(QWidget& over, const std::string& text) = 0;
  virtual bool AskYesNoBox(QWidget& over, const std::string& title, const std::string& text) = 0;
  // Sounds a tone; false when there is no sound output.
  virtual bool PlayTone(int frequency, int milliseconds) = 0;
};

}  // namespace quavel
