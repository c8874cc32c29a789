// The document area between the button bar and the status line, the parent of every song
// window (`MDIWndProc`): its pop-up menu 4000 on the right mouse button, dropped song files, and
// mouse button releases over its free area reported to the main window (they raise a pressed
// button of the bar and hide the bubble). GUI thread only.
#pragma once

#include <QMdiArea>
#include <functional>
#include <string>

#include "shell/MenuBuilder.h"

class QMenu;
class QMimeData;

namespace quavel {

class DocumentArea final : public QMdiArea {
 public:
  // `dropped` receives the full path of a dropped song file, `released` every mouse button
  // released over the free area.
  DocumentArea(const CommandHandler& handler, std::function<void(const std::string&)> dropped,
               std::function<void(Qt::MouseButton)> released, QWidget* parent = nullptr);

  QMenu& popupMenu() { return *popup_; }

 protected:
  // MDIWndProc's message table.
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QMenu* popup_;
  MenuItems popupItems_;
  std::function<void(const std::string&)> dropped_;
  std::function<void(Qt::MouseButton)> released_;
};

// The local song file of a drag, when its first item is one ("*.mus" in any letter case).
std::string DroppedSongPath(const QMimeData* data);

}  // namespace quavel
