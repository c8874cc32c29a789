// The start-up dialog (`DlgInfo`, shown while the program starts, without buttons) and the about
// dialog of command 1020 (the same look with an OK button). GUI thread only.
#pragma once

#include <QDialog>
#include <functional>

namespace quavel {

class InfoDialog final : public QDialog {
 public:
  enum class Kind { Startup, About };
  explicit InfoDialog(Kind kind, QWidget* parent = nullptr);

  std::function<void(int panel)> showHelp;  // F1: panel 3410

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quavel
