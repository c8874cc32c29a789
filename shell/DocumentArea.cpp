/*
 * Gives the area behind the song windows a pop-up menu, reports mouse releases on it and takes in
 * song files dropped on it. Enter, move and drop all ask DroppedSongPath, where an empty string
 * means refusal, and only the drop hands the path on.
 */
#include "shell/DocumentArea.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QUrl>

#include "model/Commands.h"
#include "shell/SongList.h"

namespace quavel {

// Only the first URL counts: a picture dropped together with a song is refused if the picture
// comes first. The file name is checked, not whether the file exists.
std::string DroppedSongPath(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().isEmpty()) return {};
  const QUrl url = data->urls().front();
  if (!url.isLocalFile()) return {};
  const QString path = url.toLocalFile();
  if (!IsSongFileName(QFileInfo(path).fileName().toStdString())) return {};
  return path.toStdString();
}

DocumentArea::DocumentArea(const CommandHandler& handler,
                           std::function<void(const std::string&)> dropped,
                           std::function<void(Qt::MouseButton)> released, QWidget* parent)
    : QMdiArea(parent),
      popup_(new QMenu(this)),
      dropped_(std::move(dropped)),
      released_(std::move(released)) {
  setObjectName(QStringLiteral("documentArea"));
  setAcceptDrops(true);
  // The viewport covers the area and receives the drags, which the scroll area passes to the
  // handlers below.
  viewport()->setAcceptDrops(true);
  setBackground(palette().brush(QPalette::Dark));
  popup_->setObjectName(QStringLiteral("menu%1").arg(PopupDocumentArea));
  FillMenu(*popup_, PopupMenuEntries(PopupDocumentArea), handler, popupItems_);
}

void DocumentArea::contextMenuEvent(QContextMenuEvent* event) {
  // Only the free area: a song window has pop-up menus of its own.
  if (childAt(event->pos()) && childAt(event->pos()) != viewport()) return;
  popup_->popup(event->globalPos());
}

void DocumentArea::mouseReleaseEvent(QMouseEvent* event) {
  if (released_) released_(event->button());
  QMdiArea::mouseReleaseEvent(event);
}

void DocumentArea::dragEnterEvent(QDragEnterEvent* event) {
  // Left unaccepted, the drag is refused and no drop follows.
  if (!DroppedSongPath(event->mimeData()).empty()) event->acceptProposedAction();
}

void DocumentArea::dragMoveEvent(QDragMoveEvent* event) {
  if (!DroppedSongPath(event->mimeData()).empty()) event->acceptProposedAction();
}

void DocumentArea::dropEvent(QDropEvent* event) {
  // The path is a copy, independent of the drag's data while the callback runs.
  const std::string path = DroppedSongPath(event->mimeData());
  if (path.empty()) return;
  event->acceptProposedAction();
  if (dropped_) dropped_(path);
}

}  // namespace quavel
