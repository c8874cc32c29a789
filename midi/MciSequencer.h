// Quavel's sequencer command layer: takes the multimedia command strings the program sends
// ("OPEN TMP.MID ALIAS Tempa WAIT", "PLAY Tempa", "SET Tempa AUDIO VOLUME 50", ...) and drives a
// FluidSynth player, synthesizer and audio driver per alias.
//
// Used on the GUI thread only; FluidSynth's audio thread renders behind it. A SoundFont or an
// audio device that cannot be opened is told to the user once per sequencer; every command then
// fails quietly with an error number.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "midi/SoundSettings.h"
#include "model/EditorUi.h"

namespace quavel {

enum MciError : int {
  MciOk = 0,
  MciUnknownCommand = 1,
  MciUnknownAlias = 2,
  MciAliasInUse = 3,
  MciCannotOpenFile = 4,
  MciNoSound = 5,  // SoundFont or audio device missing
  MciBadArgument = 6,
};

class MciSequencer {
 public:
  // Relative file names in OPEN commands are taken from `fileDirectory`.
  MciSequencer(SoundSettings sound, EditorUi& ui, std::string fileDirectory);
  ~MciSequencer();
  MciSequencer(const MciSequencer&) = delete;
  MciSequencer& operator=(const MciSequencer&) = delete;

  // Carries out one command string (words in any letter case). `reply` receives the answer of
  // "STATUS alias MODE" ("playing", "paused", "stopped") or "STATUS alias POSITION" (the
  // player's tick); may be null.
  int mciSendString(std::string_view command, std::string* reply = nullptr);

 private:
  struct Device;
  int Open(const std::string& name, const std::string& alias);

  SoundSettings sound_;
  EditorUi& ui_;
  std::string fileDirectory_;
  std::map<std::string, std::unique_ptr<Device>> devices_;  // by alias in upper case
  bool toldNoSound_ = false;
};

}  // namespace quavel
