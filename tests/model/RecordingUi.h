// An EditorUi for tests: answers questions from a queue and records everything it is asked.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "model/EditorUi.h"

namespace quavel::test {

class RecordingUi : public EditorUi {
 public:
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::vector<std::pair<int, int>> beeps;  // (Hz, ms)
  std::vector<int> redrawnRows;
  int windowRedraws = 0;
  int cellRedraws = 0;
  int statusRefreshes = 0;
  std::deque<bool> answers;  // Yes/No answers in order; No when empty

  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string&, const std::string& text) override {
    questions.push_back(text);
    if (answers.empty()) return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
  void Beep(int hz, int ms) override { beeps.emplace_back(hz, ms); }
  void RedrawWindow() override { ++windowRedraws; }
  void RedrawTrackRow(int track) override { redrawnRows.push_back(track); }
  void RedrawCells(int, int, int) override { ++cellRedraws; }
  void RefreshStatus() override { ++statusRefreshes; }
};

}  // namespace quavel::test
