// An editor window for tests: a fixed size, and a record of everything the input routines ask
// of it. The lyrics dialog is answered by `lyrics`.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/EditorWindow.h"

namespace quavel::test {

class RecordingWindow final : public EditorWindow {
 public:
  int top = 400, width = 600;
  std::vector<GpiRect> invalidated;
  int wholeInvalidations = 0, repaints = 0, statusUpdates = 0, pointerUpdates = 0;
  int layoutRequests = 0;
  std::vector<std::pair<int, int>> scrolls;
  std::vector<std::pair<int, std::string>> statusFields;
  std::vector<int> commands;
  std::vector<std::pair<int, int>> beeps;  // (Hz, ms): the tones the editor sounds
  std::vector<std::string> messages;
  bool answerYes = false;
  // Edits the entry as the user would in the dialog; returns true for OK.
  std::function<bool(LyricEntry&)> lyrics = [](LyricEntry&) { return false; };

  int Top() const override { return top; }
  int Width() const override { return width; }
  void Invalidate(const GpiRect& rect) override { invalidated.push_back(rect); }
  void InvalidateAll() override { ++wholeInvalidations; }
  void RepaintNow() override { ++repaints; }
  void ScrollContents(int dx, int dy) override { scrolls.emplace_back(dx, dy); }
  void UpdateStatus() override { ++statusUpdates; }
  void SetStatusField(int field, const std::string& text) override {
    statusFields.emplace_back(field, text);
  }
  void UpdatePointer() override { ++pointerUpdates; }
  void SendCommand(int command) override { commands.push_back(command); }
  void RequestLayout() override { ++layoutRequests; }
  bool EditLyrics(LyricEntry& entry) override { return lyrics(entry); }

  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string&, const std::string&) override { return answerYes; }
  void Beep(int frequency, int milliseconds) override {
    beeps.emplace_back(frequency, milliseconds);
  }
  void RedrawWindow() override { ++wholeInvalidations; }
  void RedrawTrackRow(int) override {}
  void RedrawCells(int, int, int) override {}
  void RefreshStatus() override { ++statusUpdates; }
};

}  // namespace quavel::test
