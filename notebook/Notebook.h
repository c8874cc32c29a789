// The score settings notebook ("Druckansicht - Optionen", dialog 2010): the pages that edit a
// song's score settings, its tracks' score properties and its brackets, with the buttons
// "~Widerrufen", "~Standard" and "~Hilfe" that act on the page on top. Every change goes into
// the song at once, with a repaint or a layout run; closing the notebook keeps what was done.
//
// Threads: GUI thread; modal. The layout runs it starts hold the song's lock for their run.
#pragma once

#include <QDialog>
#include <vector>

#include "notebook/NotebookPage.h"

class QLabel;
class QTabWidget;

namespace quavel {

inline constexpr int NotebookHelpPanel = 3460;

class NoteOptionsDialog final : public QDialog {
 public:
  NoteOptionsDialog(Song& song, const NotebookHooks& hooks, QWidget* parent = nullptr);

  // The page on top (for the track pages, the track shown).
  NotebookPage* currentPage() const;
  const std::vector<NotebookPage*>& pages() const { return pages_; }

  // The page messages of the buttons, sent to the page on top.
  void PageRevert();
  void PageDefaults();
  void PageHelp();

  void done(int result) override;

 protected:
  // F1 shows the help of the page on top, as "~Hilfe" does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowStatus();

  NotebookHooks hooks_;
  QTabWidget* tabs_ = nullptr;
  QTabWidget* trackTabs_ = nullptr;
  QLabel* status_ = nullptr;
  std::vector<NotebookPage*> pages_;  // owned by their tabs
  bool closed_ = false;
};

// Opens the notebook for `song` and returns when the user closes it.
void DlgNoteOptions(QWidget* parent, Song& song, const NotebookHooks& hooks);

}  // namespace quavel
