#include "shell/SongWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>

namespace quavel {

SongWindow::SongWindow(std::shared_ptr<Song> song, SongWindowHost& host, QWidget* parent)
    : QMdiSubWindow(parent), song_(std::move(song)), host_(host) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(QIcon(QStringLiteral(":/pictures/song.svg")));
  setObjectName(QStringLiteral("song%1").arg(song_->number));
  // The window list names the song as its title does, by its file name once it has one.
  setProperty("listName", QString::fromStdString(song_->name));
  editor_ = new EditorWidget(song_, host_);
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
            if (now & Qt::WindowActive) host_.Activated(*this);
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

void SongWindow::closeEvent(QCloseEvent* event) {
  if (!closing_ && !host_.MayClose(*this)) {
    event->ignore();
    return;
  }
  closing_ = true;
  QMdiSubWindow::closeEvent(event);
}

}  // namespace quavel
