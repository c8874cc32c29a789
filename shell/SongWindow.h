// The framed window of one open song inside the document area, and the song's link to the
// user: messages, questions, beeps and redraws of the editing operations go through `ui()`.
//
// The song's client is the editor widget, which shows the song in its three modes. GUI thread
// only.
#pragma once

#include <QMdiSubWindow>
#include <functional>
#include <memory>

#include "editor/EditorWidget.h"
#include "model/EditorUi.h"
#include "model/Song.h"

namespace quavel {

class SongWindow;

// What a song window asks of the shell.
struct SongWindowHooks {
  std::function<bool(SongWindow&)> mayClose;           // asks to save; false keeps the window
  std::function<void(SongWindow&)> activated;          // the window came to the top
  std::function<void()> statusChanged;                 // the status line should show the song anew
  std::function<void(Qt::MouseButton)> mouseReleased;  // a button released over the client
  EditorHooks editor;                                  // what the editor widget asks
};

class SongWindow final : public QMdiSubWindow {
 public:
  SongWindow(std::shared_ptr<Song> song, SongWindowHooks hooks, QWidget* parent = nullptr);
  ~SongWindow() override;

  const std::shared_ptr<Song>& song() const { return song_; }
  EditorUi& ui();
  EditorWidget& editor() { return *editor_; }
  // The title follows the song's name (and a "*" while it has unsaved changes), and the
  // client shows the song anew after a command or a job changed it.
  void UpdateTitle();
  // Closes without asking (after the question was answered elsewhere).
  void CloseWithoutAsking();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowTitle();

  std::shared_ptr<Song> song_;
  SongWindowHooks hooks_;
  EditorWidget* editor_;
  bool closing_ = false;
};

}  // namespace quavel
