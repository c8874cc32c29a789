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
#include <cmath>
#include <limits>

#include "score/NotebookPages.h"
#include "score/NotebookValues.h"

namespace quavel {

namespace {

// Which length of the sheet a field sets; its picture shows that length on a small page.
enum class Edge { Width, Height, Left, Right, Bottom, Top };

// Draws a small sheet with one thick highlighted stroke, across its middle for a width or height
// and near the matching edge for a margin.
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
    // QRect::right and bottom are left + width - 1 and top + height - 1, here 20 and 27. The
    // margin strokes stand 3 pixels inside, so the left one is at x = 7 and the right one at x =
    // 17.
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

// One index runs through the ids, the pictures, the fields, the remembered values and the targets
// in Apply: width, height, left, right, bottom, top. A change of order has to be made in each of
// these places, PageDefaults included.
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
      // Two pairs of picture and field share a row. For the bottom margin i = 4 gives n = 2, so
      // row 1 with the picture in column 0 and the field in column 1; the top margin gets columns
      // 2 and 3.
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
    // The fields are filled before Activate, since Apply returns at once while the page is not
    // active; a half-filled page is thus not read into the song.
    Show(remembered_);
    for (QLineEdit* field : fields_) {
      connect(field, &QLineEdit::editingFinished, this, [this] { Apply(); });
    }
    Activate();
  }

  // remembered_ is set once, in the constructor, so this goes back to the values found when the
  // page was made, not to the last applied ones.
  void PageRevert() override { Put(remembered_); }
  void PageDefaults() override { Put({210.0f, 297.0f, 10.0f, 15.0f, 25.0f, 15.0f}); }

 private:
  void Show(const Lengths<6>& v) {
    Filling filling(*this);
    for (size_t i = 0; i < fields_.size(); ++i) ShowLength(fields_[i], v[i], " cm");
  }

  // Values go through the field texts: Show writes them and Apply reads them back, so revert and
  // defaults take the same path as typed input.
  void Put(const Lengths<6>& v) {
    Show(v);
    Apply();
  }

  void Apply() {
    if (!active()) return;
    {
      auto lock = song().Lock();
      ScoreSettings& s = song().settings;
      float* targets[] = {&s.pageWidth,   &s.pageHeight,   &s.marginLeft,
                          &s.marginRight, &s.marginBottom, &s.marginTop};
      for (size_t i = 0; i < fields_.size(); ++i) {
        const float value = ReadLength(fields_[i], *targets[i]);
        // The zoom page and the score view divide by the sheet's size: a sheet without width
        // or height is refused, and its field shows the size the song keeps.
        if (i < 2 && !(value > 0.0f)) {
          // The negated test also catches NaN. The loop goes on after a refusal, so the other
          // fields are still stored.
          Filling filling(*this);
          ShowLength(fields_[i], *targets[i], " cm");
          continue;
        }
        *targets[i] = value;
      }
      song().modified = 1;
    }
    // The song's lock ends with the block above; BreakSystems takes that lock itself.
    Rebreak();
  }

  std::array<QLineEdit*, 6> fields_{};
  Lengths<6> remembered_{};
};

// Works like LayoutPage, with two gaps and a whole-number capacity; the capacity has its own
// reading step because it is a count, not a length.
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
  // With these gaps PlaceStaves pulls the staves inside a bracket 13.0 - 8.7 = 4.3 closer
  // together.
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
  }

  void Put(const Values& v) {
    Show(v);
    Apply();
  }

  void Apply() {
    if (!active()) return;
    {
      auto lock = song().Lock();
      ScoreSettings& s = song().settings;
      s.staffGap = ReadLength(gap_, s.staffGap);
      s.staffGapBracketed = ReadLength(bracketed_, s.staffGapBracketed);
      // Text without a readable value leaves the capacity alone. Negative numbers are stored as
      // they are; BreakIntoSystems raises them to 0, which gives one bar per system.
      if (const std::optional<double> n = ReadValue(capacity_->text().toStdString())) {
        // Cut toward zero, inside the field's range.
        constexpr double lowest = std::numeric_limits<int32_t>::min();
        constexpr double highest = std::numeric_limits<int32_t>::max();
        // Clamping comes before the cast because a double outside int32_t has no defined
        // conversion: 30.9 becomes 30 and 1e12 becomes 2147483647.
        s.maxNotesPerLine = static_cast<int32_t>(std::clamp(std::trunc(*n), lowest, highest));
      }
      song().modified = 1;
    }
    Rebreak();
  }

  QLineEdit* gap_ = nullptr;
  QLineEdit* bracketed_ = nullptr;
  QLineEdit* capacity_ = nullptr;
  Values remembered_{};
};

}  // namespace

// The page classes are local to this file, so these two functions are how other code gets them, as
// plain NotebookPage pointers.
NotebookPage* NewLayoutPage(Song& song, const NotebookHooks& hooks) {
  return new LayoutPage(song, hooks);
}

NotebookPage* NewLayout2Page(Song& song, const NotebookHooks& hooks) {
  return new Layout2Page(song, hooks);
}

}  // namespace quavel
