// A "Spuren" page: the score properties of one track (clef, shown or not, staff size, name
// and whether the name is printed as a label).
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

#include "drawing/MusicGlyphs.h"
#include "notebook/NotebookPages.h"
#include "screen/MusicFont.h"

namespace quavel {

namespace {

constexpr size_t NameLimit = 79;
// Staff heights in millimetres that still draw their notes apart and fit a page.
constexpr double MinStaffSize = 2.0, MaxStaffSize = 30.0;
constexpr int ClefCount = 8;
// The clef buttons in reading order: left column, then right column; clef code = index.
constexpr std::array<int, ClefCount> ClefIds{3009, 3060, 3088, 3089, 3090, 3091, 3092, 3093};

// A clef as the score draws it: its glyph of the music font on a short staff. Every picture
// is as tall as the tallest clef needs, so the 8 under the treble clef shows whole.
class ClefPicture final : public QWidget {
 public:
  ClefPicture(int clef, QWidget* parent) : QWidget(parent), clef_(clef) {
    setObjectName(QStringLiteral("clefPicture%1").arg(clef));
    setFixedSize(44, Height());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    for (int line = 0; line < 5; ++line)
      p.drawLine(0, Top + line * Space, width(), Top + line * Space);
    p.setFont(MusicFont());
    const ClefShape& shape = ClefOf(clef_);
    p.drawText(QPointF(6, Top + shape.baseline * Space), QString(QLatin1Char(shape.glyph)));
  }

 private:
  static constexpr int Space = 6;        // pixels between two staff lines
  static constexpr int Top = 2 * Space;  // the top staff line

  static QFont MusicFont() {
    QFont music(QString::fromStdString(LoadedMusicFamily()));
    music.setPixelSize(static_cast<int>(4 * Space * MusicBoxPerStaffHeight));
    return music;
  }
  // Room for the staff with two spaces above and below, and for the lowest reaching glyph.
  static int Height() {
    const QFontMetricsF metrics(MusicFont());
    double bottom = Top + 6 * Space;
    for (int clef = 0; clef < 8; ++clef) {
      const ClefShape& shape = ClefOf(clef);
      const QRectF ink = metrics.tightBoundingRect(QString(QLatin1Char(shape.glyph)));
      bottom = std::max(bottom, Top + shape.baseline * Space + ink.bottom() + 2);
    }
    return static_cast<int>(std::ceil(bottom));
  }

  int clef_;
};

struct TrackValues {
  uint8_t clef = 0;
  uint8_t visible = 1;
  uint8_t showLabel = 1;
  float staffSize = 5.5f;
  Cp850String name;
};

QString StatusOf(const Song& song, int track) {
  auto lock = song.Lock();
  return QStringLiteral("Einstellungen für \"%1\"")
      .arg(QString::fromStdString(song.tracks[track].name.ToUtf8()));
}

class TrackPage final : public NotebookPage {
 public:
  TrackPage(Song& song, const NotebookHooks& hooks, int track)
      : NotebookPage(song, hooks, 2021, 3463,
                     track == 0 ? QStringLiteral("Spuren") : QString::number(track),
                     StatusOf(song, track)),
        track_(track) {
    setProperty("track", track);
    auto* clefs = new QButtonGroup(this);
    auto* clefGroup = Group(QStringLiteral("Schlüssel"));
    auto* clefGrid = new QGridLayout(clefGroup);
    for (int i = 0; i < ClefCount; ++i) {
      clefs_[i] = Radio(ClefIds[i], QString());
      clefs->addButton(clefs_[i], i);
      auto* picture = new ClefPicture(i, this);
      clefPictures_[i] = picture;
      const int row = i % 4, column = (i / 4) * 2;
      clefGrid->addWidget(clefs_[i], row, column);
      clefGrid->addWidget(picture, row, column + 1);
    }
    visible_ = Check(3061, QStringLiteral("Spur darstellen"));
    size_ = Entry(3055);
    name_ = Entry(3058, static_cast<int>(NameLimit));
    label_ = Check(3059, QStringLiteral("Bezeichner darstellen"));
    sizeText_ = Text(QStringLiteral("System-Größe"));
    nameText_ = Text(QStringLiteral("Spur-Bezeichner"));
    auto* grid = new QGridLayout;
    grid->addWidget(visible_, 0, 0, 1, 2);
    grid->addWidget(sizeText_, 1, 0);
    grid->addWidget(size_, 1, 1);
    grid->addWidget(nameText_, 2, 0);
    grid->addWidget(name_, 2, 1);
    grid->addWidget(label_, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* row = new QHBoxLayout(this);
    row->addWidget(clefGroup);
    auto* right = new QVBoxLayout;
    right->addLayout(grid);
    right->addStretch();
    row->addLayout(right, 1);

    {
      auto lock = song.Lock();
      const Track& t = song.tracks[track];
      remembered_ = {t.clef, t.visible, t.showLabel, t.staffSize, t.name};
    }
    Show(remembered_);
    connect(clefs, &QButtonGroup::idToggled, this, [this](int, bool on) {
      if (on) Apply();
    });
    connect(visible_, &QCheckBox::toggled, this, [this] { Apply(); });
    connect(label_, &QCheckBox::toggled, this, [this] { Apply(); });
    connect(size_, &QLineEdit::editingFinished, this, [this] { Apply(); });
    connect(name_, &QLineEdit::editingFinished, this, [this] { Apply(); });
    Activate();
  }

  void PageRevert() override { Put(remembered_); }

  void PageDefaults() override {
    TrackValues values = Current();
    values.clef = 0;
    Put(values);
  }

 private:
  TrackValues Current() {
    auto lock = song().Lock();
    const Track& t = song().tracks[track_];
    return {t.clef, t.visible, t.showLabel, t.staffSize, t.name};
  }

  void Show(const TrackValues& v) {
    Filling filling(*this);
    if (v.clef < ClefCount) clefs_[v.clef]->setChecked(true);
    visible_->setChecked(v.visible != 0);
    label_->setChecked(v.showLabel != 0);
    ShowLength(size_, v.staffSize, " cm");
    shownSize_ = size_->text();
    ShowText(name_, v.name);
    EnableControls();
  }

  void Put(const TrackValues& v) {
    Show(v);
    {
      // The size field now shows this value: the track takes it with the rest of the page.
      auto lock = song().Lock();
      song().tracks[track_].staffSize = v.staffSize;
    }
    Apply();
  }

  void EnableControls() {
    const bool on = visible_->isChecked();
    for (QRadioButton* button : clefs_) button->setEnabled(on);
    for (QWidget* picture : clefPictures_) picture->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{size_, name_, label_, sizeText_, nameText_}) {
      w->setEnabled(on);
    }
  }

  // The whole page into the track, or nothing when the staff size is refused. A size field
  // still showing the track's value keeps it as it is.
  void Apply() {
    if (!active()) return;
    std::optional<float> size;
    if (size_->text() != shownSize_) {
      size = CheckedLength(size_, "System-Größe", MinStaffSize, MaxStaffSize);
      if (!size) return;
    }
    bool scoreMode = false;
    {
      auto lock = song().Lock();
      Track& t = song().tracks[track_];
      for (int i = 0; i < ClefCount; ++i) {
        if (clefs_[i]->isChecked()) {
          t.clef = static_cast<uint8_t>(i);
          break;
        }
      }
      t.visible = visible_->isChecked() ? 1 : 0;
      t.showLabel = label_->isChecked() ? 1 : 0;
      if (size) t.staffSize = *size;
      t.name = TextOf(name_, t.name, NameLimit);
      song().modified = 1;
      scoreMode = song().editMode == ScoreMode;
    }
    EnableControls();
    if (scoreMode) {
      Relayout();
    } else {
      Repaint();
    }
  }

  int track_;
  std::array<QRadioButton*, ClefCount> clefs_{};
  std::array<QWidget*, ClefCount> clefPictures_{};
  QCheckBox* visible_ = nullptr;
  QCheckBox* label_ = nullptr;
  QLineEdit* size_ = nullptr;
  QString shownSize_;
  QLineEdit* name_ = nullptr;
  QLabel* sizeText_ = nullptr;
  QLabel* nameText_ = nullptr;
  TrackValues remembered_;
};

}  // namespace

NotebookPage* NewTrackPage(Song& song, const NotebookHooks& hooks, int track) {
  return new TrackPage(song, hooks, track);
}

}  // namespace quavel
