#include "shell/Bubble.h"

#include <QMouseEvent>
#include <QPainter>

#include "surface/PainterSurface.h"

namespace quavel {

Bubble::Bubble(QWidget* mainClient) : QWidget(mainClient) {
  // No background of its own: around the balloon's rounded corners the windows beneath show.
  setObjectName(QStringLiteral("bubble"));
  HideBubble();
  show();
}

void Bubble::Place(int x, int y, int width, int height) {
  const int clientHeight = parentWidget() ? parentWidget()->height() : 0;
  setGeometry(x, clientHeight - y - height, width, height);
}

void Bubble::ShowBubble(int x, int y) {
  Place(x, y, ShownWidth, ShownHeight);
  raise();
  show();
  update();
}

void Bubble::HideBubble() {
  Place(3000, 3000, 200, 50);
  lower();
}

void Bubble::SetBubbleText(const std::string& text) {
  text_ = text;
  update();
}

bool Bubble::event(QEvent* event) {
  return BubbleWndProc(event) || QWidget::event(event);
}

// The bubble's message table: it paints, ignores the buttons and hides on a second-button
// release.
bool Bubble::BubbleWndProc(QEvent* event) {
  switch (event->type()) {
    case QEvent::Paint: {
      QPainter painter(this);
      PainterSurface surface(painter, height());
      Paint(surface);
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      return true;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) return false;
      HideBubble();
      return true;
    default:
      return false;
  }
}

void Bubble::Paint(DrawingSurface& surface) const {
  const int w = width(), h = height();
  surface.GpiCreateLogFont(1, {"Helvetica", 0});
  surface.GpiSetCharSet(1);
  surface.GpiSetCharMode(CmMode2);
  surface.GpiSetCharBox(MakeFixed(14), MakeFixed(14));
  // The balloon: a white rounded box with a black outline.
  surface.GpiSetColor(ClrWhite);
  surface.GpiMove({10, 1});
  surface.GpiBox(DroFill, {w - 1, h - 1}, 20, 20);
  surface.GpiSetColor(ClrBlack);
  surface.GpiMove({10, 1});
  surface.GpiBox(DroOutline, {w - 1, h - 1}, 20, 20);
  // The tail pointing left, near the top.
  surface.GpiSetColor(ClrWhite);
  surface.GpiBeginPath(1);
  surface.GpiMove({10, 40});
  surface.GpiLine({1, 40});
  surface.GpiLine({10, 36});
  surface.GpiCloseFigure();
  surface.GpiEndPath();
  surface.GpiFillPath(1, FpathAlternate);
  surface.GpiSetColor(ClrBlack);
  surface.GpiMove({10, 40});
  surface.GpiLine({0, 40});
  surface.GpiLine({10, 36});
  // The text, one line per "°", 16 pixels apart.
  const std::string_view separator = "°";
  std::string_view rest = text_;
  for (int y = 36;; y -= 16) {
    const size_t end = rest.find(separator);
    surface.GpiCharStringAt({15, y}, rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + separator.size());
  }
  surface.GpiSetCharSet(0);
  surface.GpiDeleteSetId(1);
}

}  // namespace quavel
