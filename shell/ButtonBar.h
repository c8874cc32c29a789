// The button bar along the top of the main window (`BBarWndProc`): fifteen picture buttons that
// send menu commands, drawn with their own bevels, and the bubble help on the second mouse
// button. A button is pressed by the first mouse button and sends its command when the button
// is released over it; a release anywhere else only raises it again. GUI thread only.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "model/MenuState.h"
#include "surface/DrawingSurface.h"

namespace quavel {

class Bubble;

struct BarButton {
  int command = 0;
  GpiBitmap bitmap;
  int pressed = 0;  // 0 or 1
  int x = 0;        // left edge
  std::string bubbleText;
  bool enabled = true;  // follows the state of its command's menu item
};

inline constexpr int BarButtonCount = 15;

class ButtonBar final : public QWidget, public MenuModel {
 public:
  // `sendCommand` carries out a command and returns when it is done. `bubble` and the bar are
  // both children of the main client, `mainClient`.
  ButtonBar(std::function<void(int command)> sendCommand, Bubble& bubble, QWidget* mainClient);

  // A first-button release over another window (the document area, the status line, a song
  // window): every pressed button is raised again, no command is sent.
  void ReleaseButtons();

  const std::array<BarButton, BarButtonCount>& buttons() const { return buttons_; }
  // MenuModel: a button is enabled as the menu item of its command is; a disabled button looks
  // greyed and neither presses nor sends its command.
  void SetEnabled(int command, bool enabled) override;
  void SetChecked(int, bool) override {}
  void SetText(int, const std::string&) override {}
  // Draws the bar (width W, 30 high) where `update` needs it.
  void Paint(DrawingSurface& surface, GpiRect update) const;

  static constexpr int Height = 30;

 protected:
  bool event(QEvent* event) override;

 private:
  bool BBarWndProc(QEvent* event);
  // The button under a point of the bar (y up), or -1.
  int ButtonAt(GpiPoint point) const;
  // The first-button release at a point of the bar.
  void Release(GpiPoint point);
  void ShowBubbleAt(GpiPoint point);
  // Repaints (at once) or invalidates the rectangle of button i.
  void RepaintButton(int i);
  void InvalidateButton(int i);
  QRect ButtonRect(int i) const;
  GpiPoint PointOf(const QPoint& pos) const;

  std::function<void(int)> sendCommand_;
  Bubble& bubble_;
  std::array<BarButton, BarButtonCount> buttons_;
};

}  // namespace quavel
