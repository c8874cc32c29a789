// The framed window of one open song inside the document area, and the song's link to the
// user: messages, questions, beeps and redraws of the editing operations go through `ui()`.
//
// The song's client is the editor widget, which shows the song in its three modes. GUI thread
// only.
#pragma once

#include <QMdiSubWindow>
#include <memory>

#include "editor/EditorWidget.h"
#include "model/EditorUi.h"
#include "model/Song.h"
#include "shell/SongWindowHost.h"

namespace quavel {

class SongWindow final : public QMdiSubWindow {
 public:
  // `host` outlives the window.
  SongWindow(std::shared_ptr<Song> song, SongWindowHost& host, QWidget* parent = nullptr);
  ~SongWindow() override;

  const std::shared_ptr<Song>& song() const { return song_; }
  EditorUi& ui();
  EditorWidget& editor() { return *editor_; }
  // The title follows the song's name (and a "*" while it has unsaved changes), and the
  // client shows the song anew after a command or a job changed it.
  void UpdateTitle();
  // The title alone, after an edit (the client repaints itself).
  void ShowTitle();
  // Closes without asking (after the question was answered elsewhere).
  void CloseWithoutAsking();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::shared_ptr<Song> song_;
  SongWindowHost& host_;
  EditorWidget* editor_;
  bool closing_ = false;
};

}  // namespace quavel
