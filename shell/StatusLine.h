// The status line along the bottom of the main window (`StatusWndProc`): seven text fields in
// sunken boxes and a small ball bouncing at the right end, moved on by a timer every 200
// milliseconds. The second mouse button shows the bubble; a first-button release over it raises
// a pressed button of the bar. GUI thread only; `SetStatusField` only invalidates.
#pragma once

#include <QWidget>
#include <array>
#include <string>

#include "shell/StatusTexts.h"
#include "surface/DrawingSurface.h"

namespace quavel {

class Bubble;
class ButtonBar;

class StatusLine final : public QWidget {
 public:
  // `bubble`, `bar` and the status line are children of the main client, `mainClient`.
  StatusLine(Bubble& bubble, ButtonBar& bar, QWidget* mainClient);
  ~StatusLine() override;

  // Changes a field's text; a field that already shows the text is not repainted.
  void SetStatusField(int index, const std::string& text);
  const std::string& field(int index) const { return fields_.at(static_cast<size_t>(index)); }
  // The area of a field that a new text repaints, in the widget's pixels (y down).
  QRect FieldTextRect(int index) const;

  // Draws the line where `update` needs it, with the ball where the last animation step left it.
  void Paint(DrawingSurface& surface, GpiRect update) const;
  // The timer that moves the ball on.
  int animationTimer() const { return timer_; }

  static constexpr int Height = 28;

 protected:
  bool event(QEvent* event) override;

 private:
  bool StatusWndProc(QEvent* event);
  void AnimationStep();

  Bubble& bubble_;
  ButtonBar& bar_;
  StatusTexts fields_;
  int timer_ = 0;
  int phase_ = 0;        // the phase the next step shows, 0..9
  int shownPhase_ = -1;  // the phase on the screen; none before the first step
};

}  // namespace quavel
