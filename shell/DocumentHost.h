// What the open documents and their song windows ask of the main window: its dispatcher,
// window list, menus, status line, pop-up menus and help. The main window implements it.
//
// GUI thread only.
#pragma once

#include <Qt>
#include <string>

class QPoint;

namespace quavel {

class DocumentHost {
 public:
  virtual ~DocumentHost() = default;
  // A command of a song window's key: carried out as the menu's would be.
  virtual void DispatchCommand(int command) = 0;
  virtual void SongsChanged() = 0;    // a window opened or closed: window list, menus
  virtual void HistoryChanged() = 0;  // the file history entries of "~Datei"
  virtual void UpdateStatus() = 0;    // the current song's status texts
  virtual void SetStatusField(int field, const std::string& text) = 0;
  virtual void MouseReleased(Qt::MouseButton button) = 0;  // over a song window's client
  // The pop-up menu of a song window's mode (1000, 2000 or 3000) at a screen point.
  virtual void ShowSongPopup(int menu, const QPoint& globalPos) = 0;
  virtual void ShowHelp(int panel) = 0;
};

}  // namespace quavel
