/*
 * Turns mouse events on a row of picture buttons into menu commands and draws that row. The
 * constructor copies a constant table into one record per button; mouse handling and SetEnabled
 * then change the pressed and enabled states, and Paint reads them. A left press only marks a
 * button, and the command goes out on the release, after a new hit test. Hit tests and drawing
 * count y upwards from the bar's bottom row, so PointOf converts mouse positions first and
 * ButtonRect converts back for repaints.
 */
#include "shell/ButtonBar.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include "model/Commands.h"
#include "screen/PainterSurface.h"
#include "shell/Bubble.h"

namespace quavel {
namespace {

constexpr int ButtonSize = 24;
constexpr int ButtonBottom = 3, ButtonTop = 27;
// The bubble's text over the bar outside any button.
constexpr const char* BarText = "SpeedBar für die°schnelle°Befehlseingabe";

struct ButtonEntry {
  int command;
  const char* picture;  // file in the "buttons" pictures
  int x;
  const char* bubbleText;
};

// The position in this table is the button's index everywhere else. Each x is a left edge: 30
// apart leaves five free pixels between neighbours (5 to 29, then 35), 35 apart separates groups.
// Keep the entries as many as BarButtonCount: with fewer the array still compiles, but the last
// ones have null strings, which the constructor cannot turn into std::string.
constexpr std::array<ButtonEntry, BarButtonCount> ButtonTable = {{
    {CmdNew, "new", 5, "Neue Datei anlegen"},
    {CmdOpen, "open", 35, "Aktive Datei öffnen"},
    {CmdSave, "save", 65, "Aktive Datei speichern"},
    {CmdPrint, "print", 95, "Aktive Datei drucken"},
    {CmdPlay, "play", 130, "Aktive Datei spielen"},
    {CmdUndo, "undo", 165, "letzte Aktion°widerrufen"},
    {CmdCut, "cut", 200, "Auswahl in die°Zwischenablage°ausschneiden"},
    {CmdCopy, "copy", 230, "Auswahl in die°Zwischenablage°kopieren"},
    {CmdPaste, "paste", 260, "Zwischenablage°einfügen"},
    {CmdTrackMode, "trackmode", 295, "Track-Editor-Modus°einstellen"},
    {CmdBarMode, "barmode", 325, "Takt-Editor-Modus°einstellen"},
    {CmdScoreMode, "scoremode", 355, "Druckansicht-Modus°einstellen"},
    {CmdModeOptions, "options", 390, "Options-Dialog für°den aktuellen Modus°aufrufen"},
    {CmdTranspose, "transpose", 420, "Dialog für°Transponieren°aufrufen"},
    {CmdHelp, "help", 455, "Hilfe aufrufen"},
}};

// A disabled button's picture under a pale grey chequer, every other pixel, as the old look
// greyed what could not be chosen.
void GreyOut(DrawingSurface& surface, int x) {
  surface.GpiSetColor(ClrPaleGray);
  for (int y = 5; y < 26; ++y) {
    // Odd rows start one pixel later, which makes the chequer: for x = 5, row 5 gets 8, 10 … 26
    // and row 6 gets 7, 9 … 27. Rows 5 to 25 and these columns stay inside the bevel lines at x +
    // 1, x + 23, 4 and 26.
    for (int px = x + 2 + (y % 2); px < x + 23; px += 2) {
      surface.GpiMove({px, y});
      surface.GpiBox(DroFill, {px, y});
    }
  }
}

}  // namespace

// The bubble is kept by reference and must outlive its use here. `sendCommand` must not be empty,
// since Release calls it without a check. Buttons start enabled, by the default of BarButton,
// until SetEnabled says otherwise.
ButtonBar::ButtonBar(std::function<void(int)> sendCommand, Bubble& bubble, QWidget* mainClient)
    : QWidget(mainClient), sendCommand_(std::move(sendCommand)), bubble_(bubble) {
  setObjectName(QStringLiteral("buttonBar"));
  // The pictures are named once here; the surface renders each at the screen's pixels.
  for (int i = 0; i < BarButtonCount; ++i) {
    const ButtonEntry& entry = ButtonTable[i];
    BarButton& button = buttons_[i];
    button.command = entry.command;
    button.bitmap.resource = std::string(":/buttons/") + entry.picture + ".svg";
    button.bitmap.width = ButtonSize;
    button.bitmap.height = ButtonSize;
    button.pressed = 0;
    button.x = entry.x;
    button.bubbleText = entry.bubbleText;
  }
}

bool ButtonBar::event(QEvent* event) {
  return BBarWndProc(event) || QWidget::event(event);
}

// The bar's message table; a double click is left to the default, as any other message.
bool ButtonBar::BBarWndProc(QEvent* event) {
  switch (event->type()) {
    case QEvent::Paint: {
      QPainter painter(this);
      // Declared after the painter, so it is destroyed first and can still flush waiting glyphs to
      // a live painter.
      PainterSurface surface(painter, height());
      Paint(surface, surface.RectFromQt(static_cast<QPaintEvent*>(event)->rect()));
      return true;
    }
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const GpiPoint point = PointOf(mouse->position().toPoint());
      if (mouse->button() == Qt::LeftButton) {
        if (const int i = ButtonAt(point); i >= 0 && buttons_[i].enabled) {
          buttons_[i].pressed = 1;
          InvalidateButton(i);
        }
      } else if (mouse->button() == Qt::RightButton) {
        ShowBubbleAt(point);
      }
      return true;
    }
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        Release(PointOf(mouse->position().toPoint()));
        return true;
      }
      if (mouse->button() == Qt::RightButton) {
        bubble_.HideBubble();
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

// With the bar 30 high, widget row 0 becomes y 29 and row 29 becomes y 0.
GpiPoint ButtonBar::PointOf(const QPoint& pos) const {
  return {pos.x(), height() - 1 - pos.y()};
}

int ButtonBar::ButtonAt(GpiPoint point) const {
  if (point.y < ButtonBottom || point.y > ButtonTop) return -1;
  for (int i = 0; i < BarButtonCount; ++i) {
    // Both edges count, so a button is 25 pixels wide to the mouse, as its drawn frame is.
    if (point.x >= buttons_[i].x && point.x <= buttons_[i].x + ButtonSize) return i;
  }
  return -1;
}

void ButtonBar::Release(GpiPoint point) {
  // Qt hands the release to the window that had the press, wherever the pointer is now: a
  // point off the bar finds no button, as a release over another window would.
  const int hit = ButtonAt(point);
  if (hit >= 0 && buttons_[hit].enabled) {
    buttons_[hit].pressed = 0;
    // Painted at once, not queued: the command runs to its end before control returns to the event
    // loop, and the button would look pressed all that time.
    RepaintButton(hit);
    // The command may destroy this bar. The guarded pointer then becomes null, and no member may
    // be touched any more.
    const QPointer<ButtonBar> self(this);
    sendCommand_(buttons_[hit].command);
    if (!self) return;
  }
  for (int i = 0; i < BarButtonCount; ++i) {
    if (i == hit || !buttons_[i].pressed) continue;
    buttons_[i].pressed = 0;
    RepaintButton(i);
  }
}

void ButtonBar::SetEnabled(int command, bool enabled) {
  for (int i = 0; i < BarButtonCount; ++i) {
    BarButton& button = buttons_[i];
    if (button.command != command || button.enabled == enabled) continue;
    button.enabled = enabled;
    // A button disabled while held down would otherwise stay drawn as pressed.
    if (!enabled) button.pressed = 0;
    InvalidateButton(i);
  }
}

void ButtonBar::ReleaseButtons() {
  // y 0 lies below ButtonBottom, so the hit test fails and no command can go out.
  Release({0, 0});
}

void ButtonBar::ShowBubbleAt(GpiPoint point) {
  const int clientHeight = parentWidget() ? parentWidget()->height() : height();
  const int hit = ButtonAt(point);
  // The text goes in first because ShowBubble measures it to find the size. At the usual height of
  // 50, the offset of 55 puts the bubble's top edge 5 pixels below the main client's.
  bubble_.SetBubbleText(hit >= 0 ? buttons_[hit].bubbleText : BarText);
  bubble_.ShowBubble(mapToParent(QPoint(point.x, 0)).x(), clientHeight - 55);
}

QRect ButtonBar::ButtonRect(int i) const {
  // (x, 3)–(x + 24, 27), both corners included, in the widget's rows.
  return QRect(buttons_[i].x, height() - 1 - ButtonTop, ButtonSize + 1,
               ButtonTop - ButtonBottom + 1);
}

void ButtonBar::RepaintButton(int i) {
  repaint(ButtonRect(i));
}

void ButtonBar::InvalidateButton(int i) {
  update(ButtonRect(i));
}

void ButtonBar::Paint(DrawingSurface& surface, GpiRect update) const {
  const int w = width();
  surface.GpiSetColor(ClrPaleGray);
  // `update` excludes its right and top edges while a box includes both corners, hence the two
  // subtractions. Only this background is limited to `update`; edges and buttons are drawn in
  // full.
  surface.GpiMove({update.left, update.bottom});
  surface.GpiBox(DroFill, {update.right - 1, update.top - 1});
  // The bar stands out: white above and left, dark grey below and right.
  surface.GpiSetColor(ClrWhite);
  surface.GpiMove({0, 0});
  surface.GpiLine({0, 29});
  surface.GpiLine({w - 1, 29});
  surface.GpiSetColor(ClrDarkGray);
  // Continues from where the white line ended, and stops at x = 1 to leave the white left edge
  // whole.
  surface.GpiLine({w - 1, 0});
  surface.GpiLine({1, 0});
  for (const BarButton& button : buttons_) {
    const int x = button.x;
    if (!button.pressed) {
      surface.GpiBitBlt(button.bitmap, {x, 4, x + 24, 28});
      if (!button.enabled) GreyOut(surface, x);
      surface.GpiSetColor(ClrWhite);
      surface.GpiMove({x + 1, 4});
      surface.GpiLine({x + 1, 26});
      surface.GpiLine({x + 23, 26});
      surface.GpiSetColor(ClrDarkGray);
      surface.GpiMove({x + 23, 26});
      surface.GpiLine({x + 23, 4});
      surface.GpiLine({x + 1, 4});
    } else {
      // Pressed: the picture 3 pixels right and 2 down, shadow above and left.
      surface.GpiBitBlt(button.bitmap, {x + 3, 2, x + 27, 26});
      surface.GpiSetColor(ClrDarkGray);
      surface.GpiMove({x + 1, 4});
      surface.GpiLine({x + 1, 26});
      surface.GpiLine({x + 23, 26});
      surface.GpiMove({x + 2, 4});
      surface.GpiLine({x + 2, 25});
      surface.GpiLine({x + 23, 25});
    }
    // The frame comes last so that no picture covers it.
    surface.GpiSetColor(ClrBlack);
    surface.GpiMove({x, 3});
    surface.GpiBox(DroOutline, {x + 24, 27});
  }
}

}  // namespace quavel
