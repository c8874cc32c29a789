// The "Darstellung" page: which titles and annotations the score prints, and on which sides.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <array>

#include "notebook/NotebookPages.h"

namespace quavel {

namespace {

// Builds a page of check boxes, title fields, a bar interval and page-side buttons, and carries
// their state into the song's settings. The constructor copies the settings into remembered_,
// shows them and only then connects the signals. An edit ends in Apply, which writes the whole
// page under the song's lock and then calls Rebreak or Repaint. Revert and defaults go through
// Put, which fills the controls and lets Apply read them back. Arrays that belong together share
// one order, so an index ties a check box to its setting and, for the first three, to its text
// field.
constexpr int TitleFieldLimit = 200;
constexpr size_t TitleLimit = 79;

// A snapshot of the settings this page edits. ValuesOf, Show and Apply rely on the order of flags
// and texts, so a new flag needs the same index in each of them and in checkIds and checkTexts.
struct DisplayValues {
  std::array<uint8_t, 7> flags{};  // title, subtitle, composer, bar numbers, dynamics, tempo,
                                   // numbers at line start
  std::array<Cp850String, 3> texts;
  int16_t interval = 5;
  // An index into usage_: 2 is the third button, "beide".
  uint8_t pageUsage = 2;
};

class DisplayPage final : public NotebookPage {
 public:
  DisplayPage(Song& song, const NotebookHooks& hooks)
      : NotebookPage(song, hooks, 2009, 3461, QStringLiteral("Darstellung"),
                     QStringLiteral("Darstellungsoptionen")) {
    static constexpr std::array<int, 7> checkIds{3006, 3022, 3024, 3026, 3004, 3008, 3062};
    static constexpr std::array<const char*, 7> checkTexts{
        "~Titel",      "~Untertitel", "~Komponist",      "Takt~zahlen",
        "L~autstärke", "Tem~po",      "Anfang der Zeile"};
    for (size_t i = 0; i < checks_.size(); ++i) {
      checks_[i] = Check(checkIds[i], Mnemonic(checkTexts[i]));
    }
    static constexpr std::array<int, 3> fieldIds{3021, 3023, 3025};
    for (size_t i = 0; i < fields_.size(); ++i) fields_[i] = Entry(fieldIds[i], TitleFieldLimit);
    interval_ = new QSpinBox(this);
    interval_->setObjectName(QStringLiteral("id3027"));
    // QSpinBox clamps to this range: a stored 0 is shown as 1, and the next Apply stores that 1.
    // The upper bound also lets Apply narrow the value to int16_t without loss.
    interval_->setRange(1, 1000);
    every_ = Text(QStringLiteral("alle"));
    bars_ = Text(QStringLiteral("Takte"));
    static constexpr std::array<int, 3> usageIds{3038, 3039, 3042};
    static constexpr std::array<const char*, 3> usageTexts{"~linke Seiten", "~rechte Seiten",
                                                           "~beide"};
    auto* usage = new QButtonGroup(this);
    for (size_t i = 0; i < usage_.size(); ++i) {
      usage_[i] = Radio(usageIds[i], Mnemonic(usageTexts[i]));
      // The group id is the button's index and also the value kept in pageUsage; the numbers in
      // usageIds play no part in the setting.
      usage->addButton(usage_[i], static_cast<int>(i));
    }

    auto* titles = Group(QStringLiteral("Titel"));
    auto* titleGrid = new QGridLayout(titles);
    for (int i = 0; i < 3; ++i) {
      titleGrid->addWidget(checks_[i], i, 0);
      titleGrid->addWidget(fields_[i], i, 1);
    }
    titleGrid->setColumnStretch(1, 1);
    auto* marks = Group(QStringLiteral("Anzeige"));
    auto* markGrid = new QGridLayout(marks);
    markGrid->addWidget(checks_[3], 0, 0);
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(every_);
    intervalRow->addWidget(interval_);
    intervalRow->addWidget(bars_);
    intervalRow->addStretch();
    markGrid->addLayout(intervalRow, 0, 1);
    markGrid->addWidget(checks_[6], 1, 1);
    markGrid->addWidget(checks_[4], 2, 0);
    markGrid->addWidget(checks_[5], 3, 0);
    markGrid->setColumnStretch(1, 1);
    auto* pages = Group(QStringLiteral("Seiten"));
    auto* pageRow = new QHBoxLayout(pages);
    for (QRadioButton* button : usage_) pageRow->addWidget(button);
    pageRow->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addWidget(titles);
    column->addWidget(marks);
    column->addWidget(pages);
    column->addStretch();

    remembered_ = ValuesOf(song);
    Show(remembered_);
    // Connected after the first Show, so filling the controls from the song cannot call these
    // handlers.
    for (size_t i = 0; i < checks_.size(); ++i) {
      connect(checks_[i], &QCheckBox::toggled, this, [this, i] { FlagChanged(i); });
    }
    for (size_t i = 0; i < fields_.size(); ++i) {
      connect(fields_[i], &QLineEdit::editingFinished, this, [this] { Apply(false); });
    }
    connect(interval_, &QSpinBox::valueChanged, this, [this] { Apply(false); });
    // Choosing another side toggles two buttons, the old one off and the new one on. Only the
    // second signal is acted on, so one choice gives one Apply.
    connect(usage, &QButtonGroup::idToggled, this, [this](int, bool on) {
      if (on) Apply(false);
    });
    Activate();
  }

  // remembered_ is set once, in the constructor, so this brings back the values the page opened
  // with, even after PageDefaults.
  void PageRevert() override { Put(remembered_); }

  void PageDefaults() override {
    DisplayValues values;
    // A fresh DisplayValues has its flags at 0 but already holds the default interval 5 and page
    // usage 2, so only flags and texts are set here.
    values.flags.fill(1);
    values.texts = {Cp850String::FromUtf8("Titel des Stückes"), Cp850String::FromUtf8("Untertitel"),
                    Cp850String::FromUtf8("Komponist")};
    Put(values);
  }

 private:
  static DisplayValues ValuesOf(const Song& song) {
    auto lock = song.Lock();
    const ScoreSettings& s = song.settings;
    DisplayValues v;
    v.flags = {s.showTitle,    s.showSubtitle, s.showComposer,         s.showBarNumbers,
               s.showDynamics, s.showTempo,    s.barNumbersAtLineStart};
    v.texts = {s.title, s.subtitle, s.composer};
    v.interval = s.barNumberInterval;
    v.pageUsage = s.pageUsage;
    return v;
  }

  void Show(const DisplayValues& v) {
    Filling filling(*this);
    for (size_t i = 0; i < checks_.size(); ++i) checks_[i]->setChecked(v.flags[i] != 0);
    for (size_t i = 0; i < fields_.size(); ++i) ShowText(fields_[i], v.texts[i]);
    interval_->setValue(v.interval);
    if (v.pageUsage < usage_.size()) usage_[v.pageUsage]->setChecked(true);
    // Called directly because setChecked emits no signal when the state stays the same, and on the
    // first Show nothing is connected yet.
    EnableControls();
  }

  // The controls show `v` and the song takes it.
  void Put(const DisplayValues& v) {
    // Show has to come first: Apply takes nothing from v but reads the controls, and would
    // otherwise store what they showed before. The pages are broken anew because v may switch the
    // titles on or off.
    Show(v);
    Apply(true);
  }

  void EnableControls() {
    // A disabled field keeps its text and Apply still stores it, so a title that is switched off
    // returns unchanged when it is switched on again.
    for (size_t i = 0; i < fields_.size(); ++i) fields_[i]->setEnabled(checks_[i]->isChecked());
    const bool numbers = checks_[3]->isChecked();
    // The casts give the list one element type, which the range-for needs to deduce it.
    for (QWidget* w : {static_cast<QWidget*>(interval_), static_cast<QWidget*>(every_),
                       static_cast<QWidget*>(bars_), static_cast<QWidget*>(checks_[6])}) {
      w->setEnabled(numbers);
    }
  }

  // `which` is an index into checks_. Title, subtitle and composer are 0 to 2 and lead to Rebreak;
  // tempo, for example, is 5 and leads to Repaint.
  void FlagChanged(size_t which) {
    if (!active()) return;
    EnableControls();
    // The title band comes and goes with the title and subtitle: the pages break anew.
    Apply(which < 3);
  }

  // The whole page into the settings.
  void Apply(bool rebreak) {
    if (!active()) return;
    {
      auto lock = song().Lock();
      ScoreSettings& s = song().settings;
      uint8_t* flags[] = {
          &s.showTitle,    &s.showSubtitle, &s.showComposer,         &s.showBarNumbers,
          &s.showDynamics, &s.showTempo,    &s.barNumbersAtLineStart};
      for (size_t i = 0; i < checks_.size(); ++i) *flags[i] = checks_[i]->isChecked() ? 1 : 0;
      Cp850String* texts[] = {&s.title, &s.subtitle, &s.composer};
      for (size_t i = 0; i < fields_.size(); ++i) {
        *texts[i] = TextOf(fields_[i], *texts[i], TitleLimit);
      }
      s.barNumberInterval = static_cast<int16_t>(interval_->value());
      // With no button checked, as after opening a song whose pageUsage is 3 or more, the stored
      // value stays as it is.
      for (size_t i = 0; i < usage_.size(); ++i) {
        if (usage_[i]->isChecked()) s.pageUsage = static_cast<uint8_t>(i);
      }
      song().modified = 1;
    }
    // The block above has ended, so the song's lock is already released when the views are told.
    if (rebreak) {
      Rebreak();
    } else {
      Repaint();
    }
  }

  std::array<QCheckBox*, 7> checks_{};
  std::array<QLineEdit*, 3> fields_{};
  std::array<QRadioButton*, 3> usage_{};
  QSpinBox* interval_ = nullptr;
  QLabel* every_ = nullptr;
  QLabel* bars_ = nullptr;
  DisplayValues remembered_;
};

}  // namespace

NotebookPage* NewDisplayPage(Song& song, const NotebookHooks& hooks) {
  return new DisplayPage(song, hooks);
}

}  // namespace quavel
