#include "shell/SongWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>

#include "shell/MessageBoxes.h"

namespace quavel {

SongWindow::SongWindow(std::shared_ptr<Song> song, SongWindowHooks hooks, QWidget* parent)
    : QMdiSubWindow(parent), song_(std::move(song)), hooks_(std::move(hooks)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(QIcon(QStringLiteral(":/pictures/song.svg")));
  setObjectName(QStringLiteral("song%1").arg(song_->number));
  // The window list names the song as its title does, by its file name once it has one.
  setProperty("listName", QString::fromStdString(song_->name));
  EditorHooks editorHooks = hooks_.editor;
  editorHooks.showMessage = [this](const std::string& text) { quavel::ShowMessage(this, text); };
  editorHooks.askYesNo = [this](const std::string& title, const std::string& text) {
    return quavel::AskYesNo(this, title, text);
  };
  // The title's "*" follows every edit, which always ends with a status refresh.
  editorHooks.statusChanged = [this, refresh = std::move(editorHooks.statusChanged)] {
    ShowTitle();
    if (refresh) refresh();
  };
  editor_ = new EditorWidget(song_, std::move(editorHooks));
  setWidget(editor_);
  // The window menu's keys would compete with the main window's accelerators (Ctrl+F4 closes
  // the song there, asking first); its close item names that key.
  if (QMenu* menu = systemMenu()) {
    for (QAction* action : menu->actions()) {
      action->setShortcuts({});
      if (action->objectName() == QLatin1String("qt_mdi_close") ||
          action->text().contains(QStringLiteral("Schlie")) ||
          action->text().contains(QStringLiteral("Close"))) {
        action->setText(QStringLiteral("Schließen\tStrg+F4"));
      }
    }
  }
  resize(520, 380);
  UpdateTitle();
  connect(this, &QMdiSubWindow::windowStateChanged, this,
          [this](Qt::WindowStates, Qt::WindowStates now) {
            {
              auto lock = song_->Lock();
              song_->minimized = (now & Qt::WindowMinimized) ? 1 : 0;
            }
            if ((now & Qt::WindowActive) && hooks_.activated) hooks_.activated(*this);
          });
}

SongWindow::~SongWindow() = default;

EditorUi& SongWindow::ui() {
  return *editor_;
}

void SongWindow::UpdateTitle() {
  if (song_->loading) return;
  ShowTitle();
  editor_->SongChanged();
}

void SongWindow::ShowTitle() {
  // A loading song is locked by its loader; its title follows when the load has ended.
  if (song_->loading) return;
  std::string name;
  bool modified;
  {
    // A worker that holds the song (a save, a layout run) reports back when it is done, and
    // the title follows then: the window does not wait for it.
    auto lock = song_->TryLock();
    if (!lock.owns_lock()) return;
    name = song_->name;
    modified = song_->modified != 0;
  }
  setProperty("listName", QString::fromStdString(name));
  setWindowTitle(QString::fromStdString(name) + (modified ? QStringLiteral(" *") : QString()));
}

void SongWindow::CloseWithoutAsking() {
  closing_ = true;
  close();
}

// The client's mouse button releases go to the shell (the bar's buttons, the bubble); the
// window's own handling of them goes on.
bool SongWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget() && event->type() == QEvent::MouseButtonRelease && hooks_.mouseReleased)
    hooks_.mouseReleased(static_cast<QMouseEvent*>(event)->button());
  return QMdiSubWindow::eventFilter(watched, event);
}

void SongWindow::closeEvent(QCloseEvent* event) {
  if (!closing_ && hooks_.mayClose && !hooks_.mayClose(*this)) {
    event->ignore();
    return;
  }
  closing_ = true;
  QMdiSubWindow::closeEvent(event);
}

}  // namespace quavel
