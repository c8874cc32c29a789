#include "shell/HelpWindow.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>

#include "resources/help/HelpPages.h"

namespace quavel {
namespace {

QPushButton* AddButton(QHBoxLayout* row, const QString& text, const QString& name) {
  auto* button = new QPushButton(text);
  button->setObjectName(name);
  row->addWidget(button);
  return button;
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("Quavel Hilfe"));
  resize(640, 560);

  auto* buttons = new QHBoxLayout;
  QPushButton* back = AddButton(buttons, QStringLiteral("&Zurück"), QStringLiteral("back"));
  QPushButton* forward = AddButton(buttons, QStringLiteral("&Vorwärts"), QStringLiteral("forward"));
  QPushButton* contents = AddButton(buttons, QStringLiteral("&Inhalt"), QStringLiteral("contents"));
  QPushButton* index = AddButton(buttons, QStringLiteral("In&dex"), QStringLiteral("index"));
  buttons->addStretch();

  pages_ = new QTextBrowser;
  pages_->setObjectName(QStringLiteral("pages"));
  // The pages only link to each other; nothing is handed to an outside browser.
  pages_->setOpenExternalLinks(false);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(pages_);

  back->setEnabled(false);
  forward->setEnabled(false);
  connect(pages_, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
  connect(pages_, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
  connect(back, &QPushButton::clicked, pages_, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, pages_, &QTextBrowser::forward);
  connect(contents, &QPushButton::clicked, this, &HelpWindow::ShowContents);
  connect(index, &QPushButton::clicked, this, &HelpWindow::ShowIndex);
}

void HelpWindow::ShowPanel(int panel) {
  const QString page = HelpPanelPage(panel);
  ShowPage(QFile::exists(page) ? page : HelpContentsPage());
}

void HelpWindow::ShowIndex() {
  ShowPage(HelpIndexPage());
}

void HelpWindow::ShowContents() {
  ShowPage(HelpContentsPage());
}

void HelpWindow::ShowPage(const QString& page) {
  pages_->setSource(HelpPageUrl(page));
  // Asked for from a modal dialog, the window belongs to that dialog: it stands in front of it
  // and takes input while the dialog stays open. Asked for otherwise, it stands on its own.
  QWidget* modal = QApplication::activeModalWidget();
  QWindow* owner = modal && modal != this ? modal->window()->windowHandle() : nullptr;
  if (!windowHandle()) create();
  if (windowHandle()->transientParent() != owner) {
    // The window system reads the owner when the window is mapped.
    if (isVisible()) hide();
    windowHandle()->setTransientParent(owner);
  }
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

}  // namespace quavel
