// Helpers of the MIDI tests: a user interface that records what it was asked to show, small
// songs, hex text of bytes and a readable dump of the notes a song holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/EditorUi.h"
#include "model/Song.h"

namespace quavel::test {

class RecordingUi : public EditorUi {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string& title, const std::string& text) override {
    questions.push_back(title + ": " + text);
    return answer;
  }
  void Beep(int frequency, int milliseconds) override {
    beeps.push_back(std::to_string(frequency) + "/" + std::to_string(milliseconds));
  }
  void RedrawWindow() override {}
  void RedrawTrackRow(int) override {}
  void RedrawCells(int, int, int) override {}
  void RefreshStatus() override {}

  bool answer = true;
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::vector<std::string> beeps;
};

// "4D 54 68 64" for "MThd".
std::string Hex(std::string_view bytes);
// The bytes of a hex text; blanks are ignored.
std::string Bytes(std::string_view hex);

// A note in head-first list order of its bar.
Note MakeNote(int position, int duration, int pitch, uint16_t attributes = 0);
// Appends a bar (tempo, volume, meter, flags) whose list, walked from its head, gives `notes`.
Bar& AddBar(Song& song, int track, const std::vector<Note>& notes, int tempo = 100,
            int volume = 100, int numerator = 4, int denominator = 4, uint8_t flags = 0);

// One line per track with bars: "0 'name' i=<instrument>", then one line per bar:
// "  <numerator>/<denominator> <length>: <position>+<duration>@<pitch> ..." in list order, or
// sorted by position and pitch (song files give the lists back reversed).
std::string DumpSong(const Song& song, bool sortNotes = false);

// The path of a file in the fixture folder.
std::string Fixture(const std::string& name);

}  // namespace quavel::test
