// An EditorUi for tests: records every message, question, beep, redraw and status refresh, and
// answers questions from a queue.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "model/EditorUi.h"

namespace quavel::test {

class RecordingUi : public EditorUi {
 public:
  std::vector<std::string> messages;
  std::vector<std::pair<std::string, std::string>> questions;  // (title, text)
  std::vector<std::pair<int, int>> beeps;                      // (Hz, ms)
  int windowRedraws = 0;
  std::vector<int> redrawnRows;
  int cellRedraws = 0;
  int statusRefreshes = 0;
  std::deque<bool> answers;    // Yes (true) or No, one per question in order
  bool defaultAnswer = false;  // once `answers` is used up

  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& title, const std::string& text) override;
  void Beep(int frequency, int milliseconds) override;
  void RedrawWindow() override;
  void RedrawTrackRow(int track) override;
  void RedrawCells(int position, int pitch, int length) override;
  void RefreshStatus() override;
};

}  // namespace quavel::test
