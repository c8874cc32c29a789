#include "shell/Bubble.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <string_view>
#include <vector>

#include "screen/PainterSurface.h"

namespace quavel {
namespace {

constexpr int TextLeft = 15;       // the lines start right of the tail
constexpr int FirstBaseline = 14;  // below the top edge
constexpr int LineStep = 16;
constexpr int CornerRoom = 12;  // the rounded corners' radius and a pixel more

// The lines of a bubble text: "°" starts a new one.
std::vector<std::string_view> LinesOf(std::string_view text) {
  constexpr std::string_view separator = "°";
  std::vector<std::string_view> lines;
  for (;;) {
    const size_t end = text.find(separator);
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + separator.size());
  }
}

void SelectBubbleFont(DrawingSurface& surface) {
  surface.GpiCreateLogFont(1, {"Helvetica", 0});
  surface.GpiSetCharSet(1);
  surface.GpiSetCharMode(CmMode2);
  surface.GpiSetCharBox(MakeFixed(14), MakeFixed(14));
}

void ReleaseBubbleFont(DrawingSurface& surface) {
  surface.GpiSetCharSet(0);
  surface.GpiDeleteSetId(1);
}

}  // namespace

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

QSize Bubble::SizeFor(DrawingSurface& surface) const {
  SelectBubbleFont(surface);
  const std::vector<std::string_view> lines = LinesOf(text_);
  int widest = 0, descent = 0;
  for (std::string_view line : lines) {
    const TextBox box = surface.GpiQueryTextBox(line);
    widest = std::max(widest, box[TxtboxConcat].x);
    descent = std::max(descent, -box[TxtboxBottomLeft].y);
  }
  ReleaseBubbleFont(surface);
  const int lastBaseline = FirstBaseline + LineStep * (static_cast<int>(lines.size()) - 1);
  return {std::max(ShownWidth, TextLeft + widest + CornerRoom),
          std::max(ShownHeight, lastBaseline + descent + 3)};
}

GpiPoint Bubble::LineOrigin(int line, int height) {
  return {TextLeft, height - FirstBaseline - LineStep * line};
}

void Bubble::ShowBubble(int x, int y) {
  QSize size;
  {
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    PainterSurface surface(painter, 1);
    size = SizeFor(surface);
  }
  // A bubble wider than usual stays inside the main client.
  if (parentWidget()) x = std::max(0, std::min(x, parentWidget()->width() - size.width()));
  Place(x, y, size.width(), size.height());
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
  SelectBubbleFont(surface);
  // The balloon: a white rounded box with a black outline.
  surface.GpiSetColor(ClrWhite);
  surface.GpiMove({10, 1});
  surface.GpiBox(DroFill, {w - 1, h - 1}, 20, 20);
  surface.GpiSetColor(ClrBlack);
  surface.GpiMove({10, 1});
  surface.GpiBox(DroOutline, {w - 1, h - 1}, 20, 20);
  // The tail pointing left, near the top.
  const int tail = h - 10;
  surface.GpiSetColor(ClrWhite);
  surface.GpiBeginPath(1);
  surface.GpiMove({10, tail});
  surface.GpiLine({1, tail});
  surface.GpiLine({10, tail - 4});
  surface.GpiCloseFigure();
  surface.GpiEndPath();
  surface.GpiFillPath(1, FpathAlternate);
  surface.GpiSetColor(ClrBlack);
  surface.GpiMove({10, tail});
  surface.GpiLine({0, tail});
  surface.GpiLine({10, tail - 4});
  // The text, one line per "°", 16 pixels apart.
  const std::vector<std::string_view> lines = LinesOf(text_);
  for (size_t i = 0; i < lines.size(); ++i)
    surface.GpiCharStringAt(LineOrigin(static_cast<int>(i), h), lines[i]);
  ReleaseBubbleFont(surface);
}

}  // namespace quavel
