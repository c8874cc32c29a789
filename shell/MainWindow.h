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
#include "shell/DocumentHost.h"
#include "shell/HelpDesk.h"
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

class MainWindow final : public QMainWindow, private DocumentHost {
 public:
  // `help` outlives the window.
  MainWindow(const ProfileData& profile, HelpDesk& help);
  ~MainWindow() override;

  // WM_COMMAND: carries out one command of the menus, accelerators, pop-ups, button bar or
  // a song window's keys.
  void DispatchCommand(int command) override;
  DocumentWindows& documents() { return *documents_; }
  DocumentArea& documentArea() { return *area_; }
  StatusLine& statusLine() { return *status_; }
  ButtonBar& buttonBar() { return *buttonBar_; }
  PrintSpooler& printing() { return *printing_; }
  Bubble& bubble() { return *bubble_; }

  // The placement as the profile stores it (lower-left desktop coordinates).
  MainWindowPlacement Placement() const;
  void ApplyPlacement(const MainWindowPlacement& placement);

  // Runs `UpdateMenuState` on the menus (also done whenever a menu opens).
  void RefreshMenuState();
  // Shows the current song's texts in the status line.
  void UpdateStatus() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Client;
  void BuildMenus();
  void RebuildHistoryMenu();
  void RebuildWindowMenu();
  void WatchMenu(QMenu* menu);
  // DocumentHost
  void SongsChanged() override;
  void HistoryChanged() override;
  void SetStatusField(int field, const std::string& text) override;
  // A mouse button released over the document area or a song window.
  void MouseReleased(Qt::MouseButton button) override;
  void ShowSongPopup(int menu, const QPoint& globalPos) override;
  void ShowHelp(int panel) override;

  SoundSettings sound_;  // where the play dialog's sequencer sounds
  HelpDesk& help_;
  // The dialogs' Help buttons and F1 show their panels here.
  const std::function<void(int panel)> showPanel_;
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
