// The "Versch." page: the song's key and its info text. Both are written while the user
// works; in score mode the layout follows at once (the key changes the signatures).
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <array>

#include "notebook/NotebookPages.h"

namespace quavel {

namespace {

constexpr std::array<const char*, 12> KeyNames{"C-Dur",  "G-Dur",  "D-Dur",   "A-Dur",
                                               "E-Dur",  "H-Dur",  "Fis-Dur", "Des-Dur",
                                               "As-Dur", "Es-Dur", "B-Dur",   "F-Dur"};
constexpr size_t InfoLimit = 511;

class SongOptionsPage final : public NotebookPage {
 public:
  SongOptionsPage(Song& song, const NotebookHooks& hooks)
      : NotebookPage(song, hooks, 2015, 3468, QStringLiteral("Versch."),
                     QStringLiteral("Verschiedenes")) {
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("id3046"));
    key_ = new QComboBox(this);
    key_->setObjectName(QStringLiteral("id3047"));
    auto* info = Group(QStringLiteral("Datei-Info"));
    auto* infoColumn = new QVBoxLayout(info);
    infoColumn->addWidget(text_);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(Text(QStringLiteral("Tonart")));
    keyRow->addWidget(key_);
    keyRow->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addWidget(info, 1);
    column->addLayout(keyRow);

    {
      Filling filling(*this);
      for (const char* name : KeyNames) key_->addItem(QString::fromUtf8(name));
      auto lock = song.Lock();
      startKey_ = song.info.key;
      key_->setCurrentIndex(startKey_ >= 0 && startKey_ < key_->count() ? startKey_ : -1);
      text_->setPlainText(QString::fromStdString(song.info.text.ToUtf8()));
    }
    connect(key_, &QComboBox::currentIndexChanged, this, [this] { KeyChanged(); });
    connect(text_, &QPlainTextEdit::textChanged, this, [this] { TextChanged(); });
    Activate();
  }

  // The text is left as it is by both.
  void PageRevert() override {
    if (startKey_ >= 0 && startKey_ < key_->count()) {
      key_->setCurrentIndex(startKey_);
      return;
    }
    // A key outside the list (a damaged file) has no entry to select: it goes back as it was.
    Filling filling(*this);
    key_->setCurrentIndex(-1);
    Written([this](Song& s) { s.info.key = startKey_; });
  }
  void PageDefaults() override { key_->setCurrentIndex(0); }

 private:
  void KeyChanged() {
    if (!active() || key_->currentIndex() < 0) return;
    Written([this](Song& s) { s.info.key = static_cast<int16_t>(key_->currentIndex()); });
  }

  void TextChanged() {
    if (!active()) return;
    Written([this](Song& s) {
      s.info.text = Cp850String::FromUtf8(text_->toPlainText().toStdString()).Left(InfoLimit);
    });
  }

  template <typename Change>
  void Written(Change change) {
    bool scoreMode = false;
    {
      auto lock = song().Lock();
      change(song());
      song().modified = 1;
      scoreMode = song().editMode == ScoreMode;
    }
    if (scoreMode) {
      Relayout();
    } else {
      Repaint();
    }
  }

  QPlainTextEdit* text_ = nullptr;
  QComboBox* key_ = nullptr;
  int16_t startKey_ = 0;
};

}  // namespace

NotebookPage* NewSongOptionsPage(Song& song, const NotebookHooks& hooks) {
  return new SongOptionsPage(song, hooks);
}

}  // namespace quavel
