/*
 * Builds one window in two forms: title lines over a framed picture, with an OK button added for
 * About. F1 goes to the public showHelp callback, which is empty until the owner of the dialog
 * sets it.
 */
#include "dialogs/InfoDialog.h"

#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSvgWidget>
#include <QVBoxLayout>

namespace quavel {
namespace {

constexpr int StartupHelpPanel = 3410;

QLabel* Line(const QString& text, int points, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font(QStringLiteral("Liberation Serif"));
  font.setPointSize(points);
  font.setBold(true);
  font.setItalic(true);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

// The children are added from top to bottom, so the order of the addWidget calls is the order on
// screen. All of them belong to the dialog and go with it.
InfoDialog::InfoDialog(Kind kind, QWidget* parent) : QDialog(parent) {
  setObjectName(kind == Kind::Startup ? QStringLiteral("id2019") : QStringLiteral("id2000"));
  setWindowTitle(QStringLiteral("Über Quavel"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Line(QStringLiteral("Quavel 1.0"), 24, this));
  layout->addWidget(Line(QStringLiteral("Lieder schreiben, setzen und spielen"), 12, this));
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Box);
  auto* frameLayout = new QVBoxLayout(frame);
  auto* picture = new QSvgWidget(QStringLiteral(":/pictures/startup.svg"), frame);
  picture->setFixedSize(240, 120);
  frameLayout->addWidget(picture, 0, Qt::AlignCenter);
  layout->addWidget(frame, 0, Qt::AlignCenter);
  // The Startup form has no button, so its creator has to close it; Escape still reaches QDialog,
  // which rejects.
  if (kind == Kind::About) {
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("id1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignCenter);
  }
}

// With no callback set, F1 is passed on to QDialog like any other key.
void InfoDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && showHelp) {
    showHelp(StartupHelpPanel);
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace quavel
