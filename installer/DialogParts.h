// Small pieces the installer's dialogs share: controls named after their numeric ids, so that
// tests and readers find control 102 as "id102".
#pragma once

#include <QHBoxLayout>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace quavel {

// The object name of control `id`.
QString ControlName(int id);

// A push button with id and text, added to `row`.
QPushButton* AddButton(QHBoxLayout* row, int id, const QString& text);

}  // namespace quavel
