// The "Layout" page (page size and margins) and the "Layout II" page (gaps between staves and
// the capacity of a system). Leaving any of their fields reads the whole page into the song
// and breaks the systems and pages anew.
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "notebook/NotebookPages.h"
#include "notebook/NotebookValues.h"

namespace quavel {

namespace {

// Which length of the sheet a field sets; its picture shows that length on a small page.
enum class Edge { Width, Height, Left, Right, Bottom, Top };

class EdgePicture final : public QWidget {
 public:
  EdgePicture(Edge edge, QWidget* parent) : QWidget(parent), edge_(edge) { setFixedSize(26, 32); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect page(4, 2, 17, 26);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawRect(page);
    QPen mark(palette().color(QPalette::Highlight), 3);
    p.setPen(mark);
    const int l = page.left(), r = page.right(), t = page.top(), b = page.bottom();
    switch (edge_) {
      case Edge::Width:
        p.drawLine(l, (t + b) / 2, r, (t + b) / 2);
        break;
      case Edge::Height:
        p.drawLine((l + r) / 2, t, (l + r) / 2, b);
        break;
      case Edge::Left:
        p.drawLine(l + 3, t, l + 3, b);
        break;
      case Edge::Right:
        p.drawLine(r - 3, t, r - 3, b);
        break;
      case Edge::Bottom:
        p.drawLine(l, b - 3, r, b - 3);
        break;
      case Edge::Top:
        p.drawLine(l, t + 3, r, t + 3);
        break;
    }
  }

 private:
  Edge edge_;
};

// The page's fields as the song's millimetres; `count` of them in the page's own order.
template <size_t N>
using Lengths = std::array<float, N>;

// What a sheet may measure, and how much of it the margins must leave to the music: a larger
// sheet would make the score view and the page images huge, a smaller area no room for a bar.
constexpr double MinPageSize = 100.0, MaxPageSize = 1200.0;
constexpr double MinMusicArea = 50.0;
// A system counts its units in a byte.
constexpr int MaxNotesPerLine = 255;

class LayoutPage final : public NotebookPage {
 public:
  LayoutPage(Song& song, const NotebookHooks& hooks)
      : NotebookPage(song, hooks, 2016, 3465, QStringLiteral("Layout"),
                     QStringLiteral("Layout, Seite 1")) {
    // Width, height, left, right, bottom, top.
    static constexpr std::array<int, 6> ids{3051, 3052, 3038, 3039, 3054, 3053};
    static constexpr std::array<Edge, 6> edges{Edge::Width, Edge::Height, Edge::Left,
                                               Edge::Right, Edge::Bottom, Edge::Top};
    for (size_t i = 0; i < fields_.size(); ++i) fields_[i] = Entry(ids[i]);
    auto* size = Group(QStringLiteral("Seitengröße"));
    auto* sizeGrid = new QGridLayout(size);
    auto* margins = Group(QStringLiteral("Seitenränder"));
    auto* marginGrid = new QGridLayout(margins);
    for (size_t i = 0; i < fields_.size(); ++i) {
      QGridLayout* grid = i < 2 ? sizeGrid : marginGrid;
      const int n = static_cast<int>(i < 2 ? i : i - 2);
      const int row = n / 2, column = (n % 2) * 2;
      grid->addWidget(new EdgePicture(edges[i], this), row, column);
      grid->addWidget(fields_[i], row, column + 1);
    }
    auto* column = new QVBoxLayout(this);
    column->addWidget(size);
    column->addWidget(margins);
    column->addStretch();

    {
      auto lock = song.Lock();
      const ScoreSettings& s = song.settings;
      remembered_ = {s.pageWidth,   s.pageHeight,   s.marginLeft,
                     s.marginRight, s.marginBottom, s.marginTop};
    }
    Show(remembered_);
    for (size_t i = 0; i < fields_.size(); ++i) {
      connect(fields_[i], &QLineEdit::editingFinished, this, [this, i] { Apply(i); });
    }
    Activate();
  }

  void PageRevert() override { Put(remembered_); }
  void PageDefaults() override { Put({210.0f, 297.0f, 10.0f, 15.0f, 25.0f, 15.0f}); }

 private:
  // Width, height, left, right, bottom, top, as the messages name them.
  static constexpr std::array<const char*, 6> Labels{"Seitenbreite", "Seitenhöhe",   "Linker Rand",
                                                     "Rechter Rand", "Unterer Rand", "Oberer Rand"};

  void Show(const Lengths<6>& v) {
    Filling filling(*this);
    for (size_t i = 0; i < fields_.size(); ++i) {
      ShowLength(fields_[i], v[i], " cm");
      shown_[i] = fields_[i]->text();
    }
  }

  void Put(const Lengths<6>& v) {
    Show(v);
    if (active()) Write(v);
  }

  // The whole page into the song, or nothing when a field is refused. The field just left is
  // checked first, against the others, so a margin too wide for the sheet is blamed on the
  // margin and a sheet too narrow for its margins on the sheet.
  void Apply(size_t left = 0) {
    if (!active()) return;
    Lengths<6> v{};
    {
      auto lock = song().Lock();
      const ScoreSettings& s = song().settings;
      v = {s.pageWidth, s.pageHeight, s.marginLeft, s.marginRight, s.marginBottom, s.marginTop};
    }
    // A field still showing the song's value keeps it as it is.
    std::array<bool, 6> typed{};
    for (size_t i = 0; i < fields_.size(); ++i) {
      typed[i] = fields_[i]->text() != shown_[i];
      if (typed[i]) v[i] = ReadLength(fields_[i], v[i]);
    }
    for (size_t k = 0; k < fields_.size(); ++k) {
      const size_t i = k == 0 ? left : (k <= left ? k - 1 : k);
      if (!typed[i]) continue;
      // The sheet holds its margins and the music between them; a margin leaves that room.
      const bool across = i == 0 || i == 2 || i == 3;
      const double size = across ? v[0] : v[1];
      const double margins = across ? v[2] + v[3] : v[4] + v[5];
      double lowest = 0.0, highest = 0.0;
      if (i < 2) {
        lowest = std::max(MinPageSize, margins + MinMusicArea);
        highest = MaxPageSize;
      } else {
        highest = std::max(0.0, size - (margins - v[i]) - MinMusicArea);
      }
      const std::optional<float> value = CheckedLength(fields_[i], Labels[i], lowest, highest);
      if (!value) return;
      v[i] = *value;
    }
    Write(v);
  }

  void Write(const Lengths<6>& v) {
    {
      auto lock = song().Lock();
      ScoreSettings& s = song().settings;
      float* targets[] = {&s.pageWidth,   &s.pageHeight,   &s.marginLeft,
                          &s.marginRight, &s.marginBottom, &s.marginTop};
      for (size_t i = 0; i < fields_.size(); ++i) *targets[i] = v[i];
      song().modified = 1;
    }
    Rebreak();
  }

  std::array<QLineEdit*, 6> fields_{};
  std::array<QString, 6> shown_{};
  Lengths<6> remembered_{};
};

class Layout2Page final : public NotebookPage {
 public:
  Layout2Page(Song& song, const NotebookHooks& hooks)
      : NotebookPage(song, hooks, 2020, 3466, QStringLiteral("Layout II"),
                     QStringLiteral("Layout, Seite 2")) {
    gap_ = Entry(3056);
    bracketed_ = Entry(3057);
    capacity_ = Entry(3050);
    capacity_->setFixedWidth(gap_->sizeHint().width());
    auto* gaps = Group(QStringLiteral("Abstand Notensysteme"));
    auto* grid = new QGridLayout(gaps);
    grid->addWidget(Text(QStringLiteral("ohne Klammer")), 0, 0);
    grid->addWidget(gap_, 0, 1);
    grid->addWidget(Text(QStringLiteral("mit Klammer")), 1, 0);
    grid->addWidget(bracketed_, 1, 1);
    grid->setColumnStretch(2, 1);
    auto* capacityRow = new QHBoxLayout;
    capacityRow->addWidget(Text(QStringLiteral("Max. Noten/Zeile")));
    capacityRow->addWidget(capacity_);
    capacityRow->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addWidget(gaps);
    column->addLayout(capacityRow);
    column->addStretch();

    {
      auto lock = song.Lock();
      const ScoreSettings& s = song.settings;
      remembered_ = {s.staffGap, s.staffGapBracketed, s.maxNotesPerLine};
      // Opening this page counts as a change of the song.
      song.modified = 1;
    }
    Show(remembered_);
    for (QLineEdit* field : {gap_, bracketed_, capacity_}) {
      connect(field, &QLineEdit::editingFinished, this, [this] { Apply(); });
    }
    Activate();
  }

  void PageRevert() override { Put(remembered_); }
  void PageDefaults() override { Put({13.0f, 8.7f, 30}); }

 private:
  struct Values {
    float gap;
    float bracketed;
    int32_t capacity;
  };

  void Show(const Values& v) {
    Filling filling(*this);
    ShowLength(gap_, v.gap, " cm");
    ShowLength(bracketed_, v.bracketed, " cm");
    capacity_->setText(QString::fromStdString(FormatDecimal(v.capacity)));
    capacity_->selectAll();
    shown_ = {gap_->text(), bracketed_->text(), capacity_->text()};
  }

  void Put(const Values& v) {
    Show(v);
    if (active()) Write(v);
  }

  // The three fields into the song, or nothing when one is refused. A gap may be as large as
  // the part of the sheet between the top and bottom margins; a system holds 1 to 255 units,
  // as the breaking counts them in a byte.
  void Apply() {
    if (!active()) return;
    Values v{};
    float between = 0.0f;
    {
      auto lock = song().Lock();
      const ScoreSettings& s = song().settings;
      v = {s.staffGap, s.staffGapBracketed, s.maxNotesPerLine};
      between = std::max(0.0f, s.pageHeight - s.marginTop - s.marginBottom);
    }
    // A field still showing the song's value keeps it as it is.
    if (gap_->text() != shown_[0]) {
      const std::optional<float> gap = CheckedLength(gap_, "Abstand ohne Klammer", 0.0, between);
      if (!gap) return;
      v.gap = *gap;
    }
    if (bracketed_->text() != shown_[1]) {
      const std::optional<float> gap =
          CheckedLength(bracketed_, "Abstand mit Klammer", 0.0, between);
      if (!gap) return;
      v.bracketed = *gap;
    }
    if (capacity_->text() != shown_[2]) {
      const std::optional<int32_t> capacity =
          CheckedCount(capacity_, "Max. Noten/Zeile", 1, MaxNotesPerLine);
      if (!capacity) return;
      v.capacity = *capacity;
    }
    Write(v);
  }

  void Write(const Values& v) {
    {
      auto lock = song().Lock();
      ScoreSettings& s = song().settings;
      s.staffGap = v.gap;
      s.staffGapBracketed = v.bracketed;
      s.maxNotesPerLine = v.capacity;
      song().modified = 1;
    }
    Rebreak();
  }

  QLineEdit* gap_ = nullptr;
  QLineEdit* bracketed_ = nullptr;
  QLineEdit* capacity_ = nullptr;
  std::array<QString, 3> shown_{};
  Values remembered_{};
};

}  // namespace

NotebookPage* NewLayoutPage(Song& song, const NotebookHooks& hooks) {
  return new LayoutPage(song, hooks);
}

NotebookPage* NewLayout2Page(Song& song, const NotebookHooks& hooks) {
  return new Layout2Page(song, hooks);
}

}  // namespace quavel
