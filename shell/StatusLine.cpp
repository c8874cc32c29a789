/*
 * Keeps state changes apart from drawing: SetStatusField and AnimationStep store the new text or
 * phase and invalidate just the rectangle it touches, and a later paint event lets Paint redraw
 * from that state. Events reach StatusWndProc first, and those it answers with false go on to
 * QWidget. Two y directions meet here: the rectangles given to update() count down from the top
 * edge, while Paint and DrawBall count up from the bottom one.
 */
#include "shell/StatusLine.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

#include "screen/PainterSurface.h"
#include "shell/Bubble.h"
#include "shell/ButtonBar.h"
#include "surface/FitText.h"

namespace quavel {
namespace {

// Text origins in x. A box runs from 2 before its own entry to 5 before the next, so field 0 spans
// 3 to 145 and field 1 starts at 148.
constexpr std::array<int, StatusFieldCount> FieldX = {5, 150, 225, 290, 335, 390, 550};
constexpr const char* StatusBubbleText = "Statuszeile:°Hier werden wichtige°Infos angezeigt";

// The ball's bottom and height in each phase: it falls, is squashed on the floor and rises.
struct BallPlace {
  int y, h;
};
constexpr std::array<BallPlace, 10> BallPhases = {
    {{15, 3}, {13, 3}, {10, 3}, {7, 3}, {5, 2}, {6, 4}, {8, 3}, {11, 3}, {13, 3}, {15, 3}}};

// The grey box comes first because a long text in the last field can reach under the ball; it
// covers every phase, whose heights lie between 5 and 18.
void DrawBall(DrawingSurface& surface, int width, int phase) {
  surface.GpiSetColor(ClrPaleGray);
  surface.GpiMove({width - 15, 4});
  surface.GpiBox(DroFill, {width - 8, 19});
  const BallPlace place = BallPhases[phase];
  surface.GpiSetColor(ClrBlack);
  surface.GpiMove({width - 15, place.y});
  surface.GpiBox(DroOutline, {width - 15 + 3, place.y + place.h}, 2, 2);
}

}  // namespace

StatusLine::StatusLine(Bubble& bubble, ButtonBar& bar, QWidget* mainClient)
    : QWidget(mainClient), bubble_(bubble), bar_(bar) {
  setObjectName(QStringLiteral("statusLine"));
  fields_ = {"Spur 0", "Takt 1", "", "", "Vol 128", "", ""};
  timer_ = startTimer(200);
}

StatusLine::~StatusLine() {
  killTimer(timer_);
}

// Stays inside the sunken border: at height 28 the Qt rows 4 to 23 are the surface rows 23 down to
// 4, between the border lines at 24 and 3. The last field has no successor and reaches to the
// widget's edge.
QRect StatusLine::FieldTextRect(int index) const {
  const int left = FieldX[index] + 1;
  const int right = index + 1 < StatusFieldCount ? FieldX[index + 1] - 5 : width();
  return QRect(left, height() - 24, right - left, 20);
}

void StatusLine::SetStatusField(int index, const std::string& text) {
  if (index < 0 || index >= StatusFieldCount || fields_[index] == text) return;
  fields_[index] = text;
  update(FieldTextRect(index));
}

bool StatusLine::event(QEvent* event) {
  return StatusWndProc(event) || QWidget::event(event);
}

// The status line's message table.
bool StatusLine::StatusWndProc(QEvent* event) {
  switch (event->type()) {
    case QEvent::Paint: {
      QPainter painter(this);
      PainterSurface surface(painter, height());
      Paint(surface, surface.RectFromQt(static_cast<QPaintEvent*>(event)->rect()));
      return true;
    }
    case QEvent::Timer:
      if (static_cast<QTimerEvent*>(event)->timerId() != timer_) return false;
      AnimationStep();
      return true;
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::RightButton) return false;
      bubble_.SetBubbleText(StatusBubbleText);
      // The bubble is a sibling of this widget, so the x position has to be in the parent's
      // coordinates.
      bubble_.ShowBubble(mapToParent(mouse->position().toPoint()).x(), 5);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        bar_.ReleaseButtons();
        return true;
      }
      if (mouse->button() == Qt::RightButton) bubble_.HideBubble();
      return false;
    }
    default:
      return false;
  }
}

// The drawn phase is stored apart from the next one, so repaints between two ticks don't move the
// ball. Ten phases of 200 ms make a bounce of two seconds.
void StatusLine::AnimationStep() {
  shownPhase_ = phase_;
  phase_ = (phase_ + 1) % static_cast<int>(BallPhases.size());
  const int w = width();
  update(QRect(w - 15, height() - 20, 8, 16));  // (W − 15, 4)–(W − 8, 19)
}

void StatusLine::Paint(DrawingSurface& surface, GpiRect update) const {
  const int w = width();
  surface.GpiCreateLogFont(1, {"Helv", 0});
  surface.GpiSetCharSet(1);
  surface.GpiSetCharMode(CmMode2);
  surface.GpiSetCharBox(MakeFixed(13), MakeFixed(15));
  surface.GpiSetColor(ClrPaleGray);
  surface.GpiMove({update.left, update.bottom});
  // GpiBox includes both corners while the update rectangle excludes its right and top, hence the
  // two subtractions.
  surface.GpiBox(DroFill, {update.right - 1, update.top - 1});
  surface.GpiSetColor(ClrWhite);
  surface.GpiMove({0, 0});
  surface.GpiLine({0, 27});
  surface.GpiLine({w, 27});
  // Drawn after the white lines, so the shared corners at the lower left and upper right end up
  // dark.
  surface.GpiSetColor(ClrDarkGray);
  surface.GpiMove({0, 0});
  surface.GpiLine({w - 1, 0});
  surface.GpiLine({w - 1, 27});
  // Each field sunken: dark grey above and left, white below and right.
  for (int i = 0; i < StatusFieldCount; ++i) {
    const int left = FieldX[i] - 2;
    const int right = i + 1 < StatusFieldCount ? FieldX[i + 1] - 5 : w - 4;
    surface.GpiSetColor(ClrDarkGray);
    surface.GpiMove({left, 3});
    surface.GpiLine({left, 24});
    surface.GpiLine({right, 24});
    surface.GpiSetColor(ClrWhite);
    surface.GpiMove({left, 3});
    surface.GpiLine({right, 3});
    surface.GpiLine({right, 24});
    surface.GpiSetColor(ClrBlack);
    // A text longer than its field (a long track name) ends with "…" inside the field.
    surface.GpiCharStringAt({FieldX[i] + 2, 10},
                            FitText(surface, fields_[i], right - FieldX[i] - 4));
  }
  // The default font is selected again before id 1 is deleted, so the font in use is not the one
  // removed.
  surface.GpiSetCharSet(0);
  surface.GpiDeleteSetId(1);
  // A window repaint keeps the ball where the last step drew it.
  if (shownPhase_ >= 0) DrawBall(surface, w, shownPhase_);
}

}  // namespace quavel
