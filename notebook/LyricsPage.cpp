// The "Liedertexte" page: whether lyrics are printed, their alignment and line distances.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "notebook/NotebookPages.h"

namespace quavel {

namespace {

// Shows the lyric settings of the song and writes changes back, each handler touching only the
// settings it is responsible for. Write is the single way into the song: it takes the lock, runs
// the given change and marks the song modified. Remember goes the other way, from the song into
// remembered_ and the controls. Revert and defaults pass through Put, which writes, remembers and
// lays out anew. The initial values of LyricValues are the ones PageDefaults applies.
struct LyricValues {
  uint8_t show = 1;
  uint8_t align = 0;
  float firstLine = 11.0f;
  float lineSpacing = 3.4375f;
};

class LyricsPage final : public NotebookPage {
 public:
  LyricsPage(Song& song, const NotebookHooks& hooks)
      : NotebookPage(song, hooks, 2024, 3462, QStringLiteral("Liedertexte"),
                     QStringLiteral("Lieder-Texte")) {
    show_ = Check(3075, QStringLiteral("Lied-Texte anzeigen"));
    static constexpr std::array<int, 3> alignIds{3038, 3076, 3039};
    static constexpr std::array<const char*, 3> alignTexts{"links", "zentriert", "rechts"};
    auto* align = new QButtonGroup(this);
    for (size_t i = 0; i < align_.size(); ++i) {
      align_[i] = Radio(alignIds[i], QString::fromUtf8(alignTexts[i]));
      // The ids 0, 1 and 2 are what lyricAlign stores, for left, centred and right; the numbers in
      // alignIds do not reach the setting.
      align->addButton(align_[i], static_cast<int>(i));
    }
    first_ = Entry(3077);
    spacing_ = Entry(3078);
    firstText_ = Text(QStringLiteral("erste Zeile"));
    spacingText_ = Text(QStringLiteral("andere Zeilen"));

    auto* alignGroup = Group(QStringLiteral("Ausrichtung"));
    auto* alignRow = new QHBoxLayout(alignGroup);
    for (QRadioButton* button : align_) alignRow->addWidget(button);
    alignRow->addStretch();
    auto* distances = Group(QStringLiteral("Abstand"));
    auto* grid = new QGridLayout(distances);
    grid->addWidget(firstText_, 0, 0);
    grid->addWidget(first_, 0, 1);
    grid->addWidget(spacingText_, 1, 0);
    grid->addWidget(spacing_, 1, 1);
    grid->setColumnStretch(2, 1);
    auto* column = new QVBoxLayout(this);
    column->addWidget(show_);
    column->addWidget(alignGroup);
    column->addWidget(distances);
    column->addStretch();

    // Fills the controls before any signal is connected, so opening the page writes nothing to the
    // song.
    Remember();
    connect(show_, &QCheckBox::toggled, this, [this] {
      if (!active()) return;
      Write([this](ScoreSettings& s) { s.showLyrics = show_->isChecked() ? 1 : 0; });
      EnableControls();
      // Switching the lyrics on or off asks for a new layout, while alignment and distances below
      // only repaint.
      Relayout();
    });
    connect(align, &QButtonGroup::idToggled, this, [this](int id, bool on) {
      // The button that goes off signals too; without the test for `on` its id would be written as
      // well.
      if (!active() || !on) return;
      Write([id](ScoreSettings& s) { s.lyricAlign = static_cast<uint8_t>(id); });
      Repaint();
    });
    for (QLineEdit* field : {first_, spacing_}) {
      connect(field, &QLineEdit::editingFinished, this, [this] { ApplyDistances(); });
    }
    Activate();
  }

  // Both write the song first, then remember its values anew: after "~Standard",
  // "~Widerrufen" returns to the defaults.
  void PageRevert() override { Put(remembered_); }
  void PageDefaults() override { Put(LyricValues{}); }

 private:
  // `change` runs with the song's lock held, and the modified flag is set under the same lock, so
  // others who take it see both or neither. Callers do their relayout or repaint after the return,
  // when the lock is free.
  template <typename Change>
  void Write(Change change) {
    auto lock = song().Lock();
    change(song().settings);
    song().modified = 1;
  }

  void Put(const LyricValues& v) {
    // This must precede Remember. On a revert, v refers to remembered_ itself, and Remember
    // overwrites that with the song's values; in the other order the revert would write back what
    // the song already holds.
    Write([&v](ScoreSettings& s) {
      s.showLyrics = v.show;
      s.lyricAlign = v.align;
      s.lyricFirstLine = v.firstLine;
      s.lyricLineSpacing = v.lineSpacing;
    });
    Remember();
    Relayout();
  }

  // Both distances into the song, or neither when one is refused: a verse line lies on the
  // part of the sheet between the top and bottom margins. A field still showing the song's
  // value keeps it as it is.
  void ApplyDistances() {
    if (!active()) return;
    float first = 0.0f, spacing = 0.0f, between = 0.0f;
    {
      auto lock = song().Lock();
      const ScoreSettings& s = song().settings;
      first = s.lyricFirstLine;
      spacing = s.lyricLineSpacing;
      // The upper limit for both distances. A page 297 high with margins of 15 and 25 gives 257;
      // margins larger than the page give 0 instead of a negative limit.
      between = std::max(0.0f, s.pageHeight - s.marginTop - s.marginBottom);
    }
    if (first_->text() != shownFirst_) {
      const std::optional<float> value = CheckedLength(first_, "erste Zeile", 0.0, between);
      if (!value) return;
      first = *value;
    }
    if (spacing_->text() != shownSpacing_) {
      const std::optional<float> value = CheckedLength(spacing_, "andere Zeilen", 0.0, between);
      if (!value) return;
      spacing = *value;
    }
    Write([first, spacing](ScoreSettings& s) {
      s.lyricFirstLine = first;
      s.lyricLineSpacing = spacing;
    });
    Repaint();
  }

  // Remembers the song's values and shows them.
  void Remember() {
    {
      auto lock = song().Lock();
      const ScoreSettings& s = song().settings;
      // A copy taken under the lock; the controls below are filled from it after the lock is
      // released.
      remembered_ = {s.showLyrics, s.lyricAlign, s.lyricFirstLine, s.lyricLineSpacing};
    }
    Filling filling(*this);
    show_->setChecked(remembered_.show != 0);
    // A stored alignment of 3 or more matches no button, and the buttons are left as they are.
    if (remembered_.align < align_.size()) align_[remembered_.align]->setChecked(true);
    ShowLength(first_, remembered_.firstLine, "cm");
    ShowLength(spacing_, remembered_.lineSpacing, "cm");
    shownFirst_ = first_->text();
    shownSpacing_ = spacing_->text();
    // Needed even though the check box was just set: setChecked is silent when nothing changes,
    // and the toggled handler is not yet connected on the first call.
    EnableControls();
  }

  void EnableControls() {
    // The check box itself is never disabled here, so the lyrics can be switched on again.
    const bool on = show_->isChecked();
    for (QRadioButton* button : align_) button->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{first_, spacing_, firstText_, spacingText_}) {
      w->setEnabled(on);
    }
  }

  QCheckBox* show_ = nullptr;
  std::array<QRadioButton*, 3> align_{};
  QLineEdit* first_ = nullptr;
  QLineEdit* spacing_ = nullptr;
  QLabel* firstText_ = nullptr;
  QLabel* spacingText_ = nullptr;
  QString shownFirst_, shownSpacing_;
  // Set only by Remember, at opening and after Put. The handlers of single controls leave it
  // alone, so a revert undoes their changes together.
  LyricValues remembered_;
};

}  // namespace

NotebookPage* NewLyricsPage(Song& song, const NotebookHooks& hooks) {
  return new LyricsPage(song, hooks);
}

}  // namespace quavel
