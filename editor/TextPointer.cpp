#include "editor/TextPointer.h"

#include <QPainter>
#include <QPixmap>

namespace quavel {

QCursor MakeTextPointer() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing, false);
  // A white rim around black strokes keeps the pointer visible on the page and on grey.
  for (const auto& [pen, width] : {std::pair{QColor(Qt::white), 3}, {QColor(Qt::black), 1}}) {
    painter.setPen(QPen(pen, width, Qt::SolidLine, Qt::SquareCap));
    painter.drawLine(8, 4, 8, 22);  // the bar
    painter.drawLine(5, 4, 11, 4);  // its serifs
    painter.drawLine(5, 22, 11, 22);
    painter.drawLine(15, 14, 23, 14);  // the "T"
    painter.drawLine(19, 14, 19, 24);
  }
  painter.end();
  return QCursor(pixmap, 8, 13);
}

}  // namespace quavel
