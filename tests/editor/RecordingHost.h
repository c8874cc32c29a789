// A song window's host for tests: a record of everything the editor widget asks of the program
// around it. Questions are answered by `answerYes`, the lyrics dialog by `lyrics`.
#pragma once

#include <QPoint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/EditorHost.h"
#include "model/Song.h"

namespace quavel::test {

class RecordingHost final : public EditorHost {
 public:
  std::vector<int> commands;
  std::vector<std::pair<int, QPoint>> popups;  // (menu, screen point)
  std::vector<std::shared_ptr<Song>> layoutRequests;
  std::vector<std::string> droppedFiles, messages;
  int statusChanges = 0;
  std::vector<std::pair<int, std::string>> statusFields;
  std::vector<Qt::MouseButton> releases;
  std::vector<std::pair<int, int>> tones;  // (Hz, ms)
  bool answerYes = false;
  bool soundAvailable = true;
  // Edits the entry as the user would in the dialog; returns true for OK.
  std::function<bool(LyricEntry&)> lyrics = [](LyricEntry&) { return false; };

  void DispatchCommand(int command) override { commands.push_back(command); }
  void ShowPopupMenu(int menu, const QPoint& globalPos) override {
    popups.emplace_back(menu, globalPos);
  }
  void RequestLayout(const std::shared_ptr<Song>& song) override { layoutRequests.push_back(song); }
  bool EditLyrics(LyricEntry& entry) override { return lyrics(entry); }
  void OpenDroppedFile(const std::string& path) override { droppedFiles.push_back(path); }
  void StatusChanged(const Song&) override { ++statusChanges; }
  void SetStatusField(int field, const std::string& text) override {
    statusFields.emplace_back(field, text);
  }
  void MouseReleased(Qt::MouseButton button) override { releases.push_back(button); }
  void ShowMessageBox(QWidget&, const std::string& text) override { messages.push_back(text); }
  bool AskYesNoBox(QWidget&, const std::string&, const std::string&) override { return answerYes; }
  bool PlayTone(int frequency, int milliseconds) override {
    if (!soundAvailable) return false;
    tones.emplace_back(frequency, milliseconds);
    return true;
  }
};

}  // namespace quavel::test
