// The "Zoom" page: the zoom factor of score mode on a slider of 100 positions, and buttons for
// the page's width, its height and four fixed factors.
#include <QGridLayout>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <array>

#include "notebook/NotebookPages.h"
#include "notebook/ZoomScale.h"

namespace quavel {

namespace {

// The percentages of the slider's labelled ticks, 50 % to 400 %.
constexpr int FirstLabel = 50, LastLabel = 400, LabelStep = 50;

// The ticks and percent labels under the slider, at the positions of 50 %, 100 %, ... 400 %
// that lie on its scale.
class ZoomLabels final : public QWidget {
 public:
  // The slider is held by reference and read in each paint, so it has to outlive the painting of
  // this widget.
  ZoomLabels(QSlider& slider, QWidget* parent) : QWidget(parent), slider_(slider) {
    setMinimumHeight(TickLength + fontMetrics().height() + 2);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    QStyleOptionSlider option;
    option.initFrom(&slider_);
    option.orientation = Qt::Horizontal;
    option.minimum = slider_.minimum();
    option.maximum = slider_.maximum();
    // The handle's centre marks the value, so the ticks start half a handle width in and spread
    // over the slider's width less one handle.
    const QRect handle = slider_.style()->subControlRect(QStyle::CC_Slider, &option,
                                                         QStyle::SC_SliderHandle, &slider_);
    const int span = slider_.width() - handle.width();
    // Both widgets sit in the same group box, so the difference of their x turns slider
    // coordinates into this widget's.
    const int left = slider_.x() - x() + handle.width() / 2;
    for (int percent = FirstLabel; percent <= LastLabel; percent += LabelStep) {
      const double zoom = percent / ZoomPercentFactor;
      // Position 99 stands for a zoom of about 11.77: 350 % is 11.2 and still gets a tick, 400 %
      // would be 12.8 and ends the loop.
      if (zoom > ZoomAt(ZoomPositions - 1)) break;  // beyond the scale
      const int position = ZoomPosition(zoom);
      const int at = left + QStyle::sliderPositionFromValue(slider_.minimum(), slider_.maximum(),
                                                            position, span);
      p.drawLine(at, 0, at, TickLength - 2);
      const QString text = QStringLiteral("%1%").arg(percent);
      const int w = fontMetrics().horizontalAdvance(text);
      p.drawText(at - w / 2, TickLength + fontMetrics().ascent(), text);
    }
  }

 private:
  static constexpr int TickLength = 10;
  QSlider& slider_;
};

// Edits the song's settings.zoom from the slider, the buttons, and revert and defaults. The song
// keeps the exact factor while the arm knows just 100 positions, so Put and Command move the arm
// first and then store the factor itself.
class ZoomPage final : public NotebookPage {
 public:
  ZoomPage(Song& song, const NotebookHooks& hooks)
      : NotebookPage(song, hooks, 2006, 3467, QStringLiteral("Zoom"),
                     QStringLiteral("Vergrößerungsfaktor")),
        clientSize_(hooks.clientSize) {
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("id3012"));
    slider_->setRange(0, ZoomPositions - 1);
    auto* factor = Group(QStringLiteral("Vergrößerungsfaktor"));
    auto* factorColumn = new QVBoxLayout(factor);
    factorColumn->addWidget(slider_);
    factorColumn->addWidget(new ZoomLabels(*slider_, factor));
    auto* adjust = Group(QStringLiteral("Werte anpassen"));
    auto* grid = new QGridLayout(adjust);
    static constexpr std::array<int, 6> ids{3069, 3070, 3071, 3072, 3073, 3074};
    static constexpr std::array<const char*, 6> texts{"Seitenbreite", "Seitenhöhe", "50%",
                                                      "100%",         "150%",       "200%"};
    for (size_t i = 0; i < ids.size(); ++i) {
      QPushButton* button = Button(ids[i], QString::fromUtf8(texts[i]));
      grid->addWidget(button, static_cast<int>(i / 2), static_cast<int>(i % 2));
      // The id is captured by value, since the loop variable is gone when the button is clicked.
      connect(button, &QPushButton::clicked, this, [this, id = ids[i]] { Command(id); });
    }
    auto* column = new QVBoxLayout(this);
    column->addWidget(factor);
    column->addWidget(adjust);
    column->addStretch();

    {
      auto lock = song.Lock();
      remembered_ = song.settings.zoom;
    }
    // The arm is placed before valueChanged is connected, so opening the page cannot write a
    // rounded zoom into the song.
    MoveArm(remembered_);
    connect(slider_, &QSlider::valueChanged, this, [this](int position) { Moved(position); });
    Activate();
  }

  void PageRevert() override { Put(remembered_); }
  void PageDefaults() override { Put(DefaultZoom); }

 private:
  // setValue emits valueChanged when the position changes. Taken as the user's move, that would
  // store the cut value: 3.2 gives position 23, which reads back as about 3.12.
  void MoveArm(float zoom) {
    Filling filling(*this);
    slider_->setValue(ZoomPosition(zoom));
  }

  // The zoom follows the arm, also while it is dragged.
  void Moved(int position) {
    if (!active()) return;
    SetZoom(ZoomAt(position), false);
  }

  // The lock covers the comparison and the write and is released before Repaint. With `modified`
  // set, the page repaints even when the zoom stays the same.
  void SetZoom(float zoom, bool modified) {
    bool changed = false;
    {
      auto lock = song().Lock();
      changed = song().settings.zoom != zoom;
      song().settings.zoom = zoom;
      if (modified) song().modified = 1;
    }
    // The repaint also brings the status line up to date.
    if (changed || modified) Repaint();
  }

  void Put(float zoom) {
    MoveArm(zoom);
    SetZoom(zoom, false);
  }

  void Command(int id) {
    float zoom = 0.0f;
    float pageWidth = 0.0f, pageHeight = 0.0f;
    {
      auto lock = song().Lock();
      zoom = song().settings.zoom;
      pageWidth = song().settings.pageWidth;
      pageHeight = song().settings.pageHeight;
    }
    // Without a callback the default QSize is -1 by -1, for which FitZoom returns the current
    // zoom.
    const QSize client = clientSize_ ? clientSize_() : QSize();
    switch (id) {
      case 3069:
        // A window 1008 pixels wide and a page 210 mm wide give 1008 / (210 × 1.2) = 4.0, which is
        // 125 %.
        zoom = FitZoom(client.width(), pageWidth, zoom);
        break;
      case 3070:
        zoom = FitZoom(client.height(), pageHeight, zoom);
        break;
      case 3071:
        // The percentage divided by 31.25: 50 / 31.25 = 1.6.
        zoom = 1.6f;
        break;
      case 3072:
        zoom = 3.2f;
        break;
      case 3073:
        zoom = 4.8f;
        break;
      case 3074:
        zoom = 6.4f;
        break;
      default:
        break;
    }
    // A fitted zoom above the scale leaves the arm at position 99 while the song gets the full
    // value.
    MoveArm(zoom);
    SetZoom(zoom, true);
  }

  std::function<QSize()> clientSize_;
  QSlider* slider_ = nullptr;
  float remembered_ = DefaultZoom;
};

}  // namespace

NotebookPage* NewZoomPage(Song& song, const NotebookHooks& hooks) {
  return new ZoomPage(song, hooks);
}

}  // namespace quavel
