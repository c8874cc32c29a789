/*
 * Names controls after their ids and builds row buttons that get their parent when the row's
 * layout joins a widget.
 */
#include "installer/DialogParts.h"

namespace quavel {

QString ControlName(int id) {
  return QString("id%1").arg(id);
}

QPushButton* AddButton(QHBoxLayout* row, int id, const QString& text) {
  auto* button = new QPushButton(text);
  button->setObjectName(ControlName(id));
  button->setAutoDefault(false);
  row->addWidget(button);
  return button;
}

}  // namespace quavel
