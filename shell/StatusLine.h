// The status line along the bottom of the main window (`StatusWndProc`): seven text fields.
// GUI thread only.
#pragma once

#include <QWidget>
#include <array>
#include <string>

#include "shell/StatusTexts.h"

namespace quavel {

class StatusLine final : public QWidget {
 public:
  explicit StatusLine(QWidget* parent = nullptr);

  // Changes a field's text; a field that already shows the text is not repainted.
  void SetStatusField(int index, const std::string& text);
  const std::string& field(int index) const { return fields_.at(static_cast<size_t>(index)); }
  static constexpr int Height = 28;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  StatusTexts fields_;
};

}  // namespace quavel
