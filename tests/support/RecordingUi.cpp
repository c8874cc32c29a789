/*
 * Appends what a test triggers to lists and counters that it reads afterwards; nothing here resets
 * them, so they add up over the object's life.
 */
#include "tests/support/RecordingUi.h"

namespace quavel::test {

void RecordingUi::ShowMessage(const std::string& text) {
  messages.push_back(text);
}

bool RecordingUi::AskYesNo(const std::string& title, const std::string& text) {
  questions.emplace_back(title, text);
  // With answers {true} and defaultAnswer false, the first question gets Yes, the second No.
  if (answers.empty()) return defaultAnswer;
  const bool yes = answers.front();
  answers.pop_front();
  return yes;
}

void RecordingUi::Beep(int frequency, int milliseconds) {
  beeps.emplace_back(frequency, milliseconds);
}

void RecordingUi::RedrawWindow() {
  ++windowRedraws;
}

void RecordingUi::RedrawTrackRow(int track) {
  redrawnRows.push_back(track);
}

void RecordingUi::RedrawCells(int, int, int) {
  ++cellRedraws;
}

void RecordingUi::RefreshStatus() {
  ++statusRefreshes;
}

}  // namespace quavel::test
