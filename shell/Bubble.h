// The bubble (`BubbleWndProc`): a balloon with a short help text, shown while the second mouse
// button is held down over the button bar or the status line. A child of the main client that
// always exists; it is hidden by moving it out of sight. GUI thread only.
#pragma once

#include <QWidget>
#include <string>

#include "surface/DrawingSurface.h"

namespace quavel {

class Bubble final : public QWidget {
 public:
  // `mainClient` is the parent; positions are its pixels counted from the lower left.
  explicit Bubble(QWidget* mainClient);

  // Places the bubble's lower left corner at (x, y), above its siblings: 150 × 50, or larger
  // when its text needs more room.
  void ShowBubble(int x, int y);
  // Moves it to (3000, 3000), 200 × 50, below its siblings.
  void HideBubble();
  // The text; "°" starts a new line.
  void SetBubbleText(const std::string& text);
  const std::string& text() const { return text_; }

  // Draws the balloon and its text on a surface of the window's size.
  void Paint(DrawingSurface& surface) const;
  // The balloon's size for the text, measured on `surface`: 150 × 50 at least, wide and tall
  // enough that every line stays inside the outline with its rounded corners.
  QSize SizeFor(DrawingSurface& surface) const;
  // Where line `line` of the text starts in a balloon `height` high (y up).
  static GpiPoint LineOrigin(int line, int height);

  static constexpr int ShownWidth = 150, ShownHeight = 50;

 protected:
  bool event(QEvent* event) override;

 private:
  bool BubbleWndProc(QEvent* event);
  // Places the window with its lower left corner at (x, y) of the main client.
  void Place(int x, int y, int width, int height);

  std::string text_;
};

}  // namespace quavel
