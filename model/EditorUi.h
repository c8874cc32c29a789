// What the editing operations need from the application: messages, questions, beeps, redraw
// requests and the status refresh. The song window implements it; tests answer and record.
#pragma once

#include <string>

namespace quavel {

class EditorUi {
 public:
  virtual ~EditorUi() = default;
  // Error box titled "Quavel" (texts are UTF-8).
  virtual void ShowMessage(const std::string& text) = 0;
  // Yes/No question with a question icon; true for Yes.
  virtual bool AskYesNo(const std::string& title, const std::string& text) = 0;
  virtual void Beep(int frequency, int milliseconds) = 0;
  virtual void RedrawWindow() = 0;
  virtual void RedrawTrackRow(int track) = 0;
  // Bar mode: the cells of `pitch` from `position` for `length` 64ths.
  virtual void RedrawCells(int position, int pitch, int length) = 0;
  virtual void RefreshStatus() = 0;
};

// Answers every question with No and ignores everything else (used where no window exists).
class SilentUi : public EditorUi {
 public:
  void ShowMessage(const std::string&) override {}
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  void Beep(int, int) override {}
  void RedrawWindow() override {}
  void RedrawTrackRow(int) override {}
  void RedrawCells(int, int, int) override {}
  void RefreshStatus() override {}
};

}  // namespace quavel
