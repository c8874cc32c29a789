// The main window (`MainWndProc`): the menu bar and accelerators from the menu tables, the
// button bar, the document area with the song windows and the status line, command dispatch,
// menu state, help, and closing with the questions about unsaved songs and the profile.
// GUI thread only.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "midi/ToneGenerator.h"
#include "shell/MenuBuilder.h"
#include "shell/Profile.h"

class QMenu;

namespace quavel {

class Bubble;
class ButtonBar;
class DocumentArea;
class DocumentWindows;
class JobWorker;
class PrintSpooler;
class StatusLine;

class MainWindow final : public QMainWindow {
 public:
  explicit MainWindow(const ProfileData& profile);
  ~MainWindow() override;

  // WM_COMMAND: carries out one command of the menus, accelerators, pop-ups or button bar.
  void DispatchCommand(int command);
  DocumentWindows& documents() { return *documents_; }
  DocumentArea& documentArea() { return *area_; }
  StatusLine& statusLine() { return *status_; }
  ButtonBar& buttonBar() { return *buttonBar_; }
  PrintSpooler& printing() { return *printing_; }
  Bubble& bubble() { return *bubble_; }
  // Shows a help panel (menu items, dialogs, the main window's own 2100), the help index or
  // the help contents.
  std::function<void(int panel)> showHelp;
  std::function<void()> showHelpIndex;
  std::function<void()> showHelpContents;
  // The about dialog of command 1020.
  std::function<void()> showAbout;

  // The placement as the profile stores it (lower-left desktop coordinates).
  MainWindowPlacement Placement() const;
  void ApplyPlacement(const MainWindowPlacement& placement);

  // Runs `UpdateMenuState` on the menus (also done whenever a menu opens).
  void RefreshMenuState();
  // Shows the current song's texts in the status line.
  void UpdateStatus();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Client;
  void BuildMenus();
  void RebuildHistoryMenu();
  void RebuildWindowMenu();
  void WatchMenu(QMenu* menu);
  // A mouse button released over the document area or a song window.
  void MouseReleased(Qt::MouseButton button);
  // The pop-up menu of a song window's mode (1000, 2000 or 3000) at a screen point.
  void ShowSongPopup(int menu, const QPoint& globalPos);

  SoundSettings sound_;  // where the play dialog's sequencer sounds
  Client* client_;
  DocumentArea* area_;
  StatusLine* status_;
  ButtonBar* buttonBar_;
  Bubble* bubble_;
  std::unique_ptr<ToneGenerator> tones_;  // outlives the documents, whose windows sound it
  std::unique_ptr<DocumentWindows> documents_;
  std::unique_ptr<PrintSpooler> printing_;  // the printer queues and the print worker
  // Writes the playback file and starts the synthesizer for the play dialog.
  std::unique_ptr<JobWorker> playWorker_;
  std::map<int, QMenu*> songPopups_;
  MenuItems menuItems_;
  QMenu* fileMenu_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  std::vector<QAction*> historyActions_;
  std::vector<QAction*> windowActions_;
};

}  // namespace quavel
