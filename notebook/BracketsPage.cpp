// The "Klammern" page: the song's brackets, listed from the head of the list, inserted, edited
// and deleted with the bracket editor.
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "notebook/BracketEditor.h"
#include "notebook/NotebookPages.h"

namespace quavel {

namespace {

// The song file stores the number of brackets in one byte.
constexpr int MaxBrackets = 255;

// Each command takes the song's lock only for short reads and writes and releases it before the
// editor opens or the page refreshes. The list shows the brackets in reverse of their vector
// order, so rows must go through Chosen to become indexes.
class BracketsPage final : public NotebookPage {
 public:
  BracketsPage(Song& song, const NotebookHooks& hooks)
      : NotebookPage(song, hooks, 2008, 3464, QStringLiteral("Klammern"),
                     QStringLiteral("Klammern bearbeiten")),
        showHelp_(hooks.showHelp) {
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("id3018"));
    QPushButton* insert = Button(3013, Mnemonic("Klammer ~einfügen"));
    QPushButton* edit = Button(3019, Mnemonic("Klammer ~bearbeiten"));
    QPushButton* remove = Button(3020, Mnemonic("Klammer ~löschen"));
    auto* grid = new QGridLayout(this);
    // The list spans four rows beside three buttons; the empty fourth row takes the spare height
    // and keeps the buttons at the top.
    grid->addWidget(list_, 0, 0, 4, 1);
    grid->addWidget(insert, 0, 1);
    grid->addWidget(edit, 1, 1);
    grid->addWidget(remove, 2, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 1);
    Fill();
    connect(insert, &QPushButton::clicked, this, [this] { Insert(); });
    connect(edit, &QPushButton::clicked, this, [this] { Edit(); });
    connect(remove, &QPushButton::clicked, this, [this] { Delete(); });
    Activate();
  }

 private:
  void Fill() {
    list_->clear();
    // Fill locks for itself, so Changed is called after the commands have left their own locked
    // blocks.
    auto lock = song().Lock();
    for (const Bracket& b : ListOrder(song().settings.brackets)) {
      list_->addItem(QStringLiteral("%1-%2 %3")
                         .arg(b.firstStaff)
                         .arg(b.lastStaff)
                         .arg(b.isBrace ? QLatin1Char('{') : QLatin1Char('[')));
    }
  }

  // The chosen bracket's index in the song's list (whose back is the head), or -1.
  int Chosen() {
    const int row = list_->currentRow();
    auto lock = song().Lock();
    const int count = song().settings.bracketCount();
    // A current row need not be selected, so both are checked. The comparison with count covers a
    // list that no longer matches the song.
    if (row < 0 || row >= count || !list_->currentItem()->isSelected()) return -1;
    // With 3 brackets, row 0 is index 2 and row 2 is index 0.
    return count - 1 - row;
  }

  void Insert() {
    {
      auto lock = song().Lock();
      // A full list ends the command before the editor opens.
      if (song().settings.bracketCount() >= MaxBrackets) return;
    }
    // The editor runs without the song's lock; the bracket goes in only when confirmed.
    Bracket bracket;
    // Cancel leaves before the song is touched, so it is not marked as modified.
    if (!DlgEditBracket(this, bracket, showHelp_)) return;
    {
      auto lock = song().Lock();
      LinkAtHead(song().settings.brackets, bracket);
      song().modified = 1;
    }
    Changed();
  }

  void Edit() {
    const int index = Chosen();
    if (index < 0) return;
    // The editor works on a copy, which lets it stay open without holding the lock.
    Bracket bracket;
    {
      auto lock = song().Lock();
      bracket = song().settings.brackets[index];
    }
    if (!DlgEditBracket(this, bracket, showHelp_)) return;
    {
      auto lock = song().Lock();
      std::vector<Bracket>& brackets = song().settings.brackets;
      // The song was unlocked while the editor was open, so the index is checked again before it
      // is used.
      if (index < static_cast<int>(brackets.size())) brackets[index] = bracket;
      song().modified = 1;
    }
    Changed();
  }

  void Delete() {
    const int index = Chosen();
    // Without this, -1 would reach erase as a position before the beginning.
    if (index < 0) return;
    {
      auto lock = song().Lock();
      std::vector<Bracket>& brackets = song().settings.brackets;
      brackets.erase(brackets.begin() + index);
      song().modified = 1;
    }
    Changed();
  }

  void Changed() {
    // Refilling clears the selection, so the next edit or delete needs a new choice.
    Fill();
    Rebreak();
  }

  // An own copy, because the clicks that use it come after the constructor's hooks reference may
  // have ended.
  std::function<void(int)> showHelp_;
  QListWidget* list_ = nullptr;
};

}  // namespace

NotebookPage* NewBracketsPage(Song& song, const NotebookHooks& hooks) {
  return new BracketsPage(song, hooks);
}

}  // namespace quavel
