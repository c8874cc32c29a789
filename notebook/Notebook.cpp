/*
 * Builds a modal window whose settings pages sit in two levels of tabs, and routes its buttons and
 * F1 to the page on top. Each such command goes through currentPage(), which looks one level
 * deeper when the shared track tab is selected, and then to that page's own handler. The pages_
 * list spans both levels, so done() also reaches pages that are hidden at closing time. A tab
 * change on either level refreshes the status line.
 */
#include "notebook/Notebook.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "notebook/NotebookPages.h"
#include "widgets/TabOrder.h"

namespace quavel {

NoteOptionsDialog::NoteOptionsDialog(Song& song, const NotebookHooks& hooks, QWidget* parent)
    : QDialog(parent), hooks_(hooks) {
  setObjectName(QStringLiteral("dialog2010"));
  setWindowTitle(QStringLiteral("Druckansicht - Optionen"));
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("notebook"));
  auto add = [this](NotebookPage* page) {
    pages_.push_back(page);
    tabs_->addTab(page, page->tabText());
  };
  add(NewDisplayPage(song, hooks));
  add(NewLyricsPage(song, hooks));
  // The track pages share one major tab; each track has a minor tab of its own.
  trackTabs_ = new QTabWidget;
  trackTabs_->setObjectName(QStringLiteral("trackTabs"));
  trackTabs_->setDocumentMode(true);
  for (int t = 0; t < TrackCount; ++t) {
    NotebookPage* page = NewTrackPage(song, hooks, t);
    // Entered here by hand because add would put the page on the outer tabs; without this entry a
    // track page would miss PageClosing().
    pages_.push_back(page);
    trackTabs_->addTab(page, QString::number(t));
  }
  tabs_->addTab(trackTabs_, QStringLiteral("Spuren"));
  add(NewBracketsPage(song, hooks));
  add(NewLayoutPage(song, hooks));
  add(NewLayout2Page(song, hooks));
  add(NewZoomPage(song, hooks));
  add(NewSongOptionsPage(song, hooks));
  add(NewColorsPage(song, hooks));

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("notebookStatus"));
  auto* revert = new QPushButton(Mnemonic("~Widerrufen"), this);
  auto* defaults = new QPushButton(Mnemonic("~Standard"), this);
  auto* help = new QPushButton(Mnemonic("~Hilfe"), this);
  revert->setObjectName(QStringLiteral("id1000"));
  defaults->setObjectName(QStringLiteral("id1001"));
  help->setObjectName(QStringLiteral("id1002"));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {revert, defaults, help}) {
    // Return in a field finishes the field; it never presses a button.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  auto* column = new QVBoxLayout(this);
  column->addWidget(tabs_, 1);
  column->addWidget(status_);
  column->addLayout(buttons);

  // Wide enough that every tab, major and minor, shows without scrolling.
  const int tabsWide =
      std::max(tabs_->tabBar()->sizeHint().width(), trackTabs_->tabBar()->sizeHint().width());
  // Only the left margin is read and counted for both sides: a tab bar of 600 with margins of 9
  // gives 600 + 18 + 8 = 626.
  setMinimumWidth(tabsWide + 2 * column->contentsMargins().left() + 8);

  connect(revert, &QPushButton::clicked, this, [this] { PageRevert(); });
  connect(defaults, &QPushButton::clicked, this, [this] { PageDefaults(); });
  connect(help, &QPushButton::clicked, this, [this] { PageHelp(); });
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { ShowStatus(); });
  connect(trackTabs_, &QTabWidget::currentChanged, this, [this] { ShowStatus(); });
  // The first tabs were selected before the signals were connected, so the label has to be filled
  // once by hand.
  ShowStatus();
  OrderTabsAsLaidOut(*this);
}

NotebookPage* NoteOptionsDialog::currentPage() const {
  QWidget* top = tabs_->currentWidget();
  // The outer tab for tracks holds a tab widget, not a page, so the cast below would give null
  // without this step.
  if (top == trackTabs_) top = trackTabs_->currentWidget();
  return dynamic_cast<NotebookPage*>(top);
}

void NoteOptionsDialog::PageRevert() {
  if (NotebookPage* page = currentPage()) page->PageRevert();
}

void NoteOptionsDialog::PageDefaults() {
  if (NotebookPage* page = currentPage()) page->PageDefaults();
}

void NoteOptionsDialog::PageHelp() {
  NotebookPage* page = currentPage();
  // With no page on top the notebook's general panel, 3460, is shown; an empty hook makes the
  // request do nothing.
  if (hooks_.showHelp) hooks_.showHelp(page ? page->helpPanel() : NotebookHelpPanel);
}

void NoteOptionsDialog::ShowStatus() {
  NotebookPage* page = currentPage();
  status_->setText(page ? page->statusText() : QString());
}

void NoteOptionsDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    PageHelp();
    return;
  }
  // Other keys must reach QDialog, which closes the window on Escape.
  QDialog::keyPressEvent(event);
}

void NoteOptionsDialog::done(int result) {
  // The notebook has no cancel: however it closes, the pages hand over what they keep.
  if (!closed_) {
    // Set before the loop, so a second call of done(), even one made from within PageClosing(),
    // does not notify the pages again.
    closed_ = true;
    for (NotebookPage* page : pages_) page->PageClosing();
  }
  QDialog::done(result);
}

void DlgNoteOptions(QWidget* parent, Song& song, const NotebookHooks& hooks) {
  NoteOptionsDialog dialog(song, hooks, parent);
  dialog.exec();
}

}  // namespace quavel
