/*
 * Splits a text command into words and applies it to the player, synthesizer and audio driver held
 * under an upper-case alias. mciSendString hands OPEN to Open, which stores a Device only once its
 * parts exist; the other verbs look that Device up, so OPEN has to succeed first. SET changes the
 * synthesizer's gain, while PLAY, PAUSE, STOP and SEEK drive the player together with flags kept
 * in the Device. CLOSE destroys it.
 */
#include "midi/MciSequencer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "base/AtomicFile.h"
#include "midi/FluidSynthSession.h"

namespace quavel {
namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  // std::toupper is undefined for negative values other than EOF, which bytes above 0x7F can be as
  // plain char.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

std::vector<std::string> Words(std::string_view command) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (pos < command.size()) {
    while (pos < command.size() && std::isspace(static_cast<unsigned char>(command[pos]))) ++pos;
    const size_t start = pos;
    while (pos < command.size() && !std::isspace(static_cast<unsigned char>(command[pos]))) ++pos;
    if (pos > start) words.emplace_back(command.substr(start, pos - start));
  }
  return words;
}

// Accepts only text that is a number from end to end: "50" passes, while "50x", "+5" and an empty
// text fail, as does a value too large for int.
bool ParseNumber(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// One open alias: the synthesizer with its audio driver and, for a file, the player.
struct MciSequencer::Device {
  std::unique_ptr<FluidSynthSession> session;
  fluid_player_t* player = nullptr;
  fluid_audio_driver_t* driver = nullptr;
  int volume = 100;
  bool audioOn = true;
  bool paused = false;
  bool atEnd = false;  // after SEEK TO END: PLAY has nothing left to play

  ~Device() {
    // The driver's thread renders the synthesizer and runs the player: it goes first.
    if (driver) delete_fluid_audio_driver(driver);
    // The player works on the synthesizer, so it must be deleted while session is alive; session
    // is released after this body, as a member.
    if (player) {
      fluid_player_stop(player);
      delete_fluid_player(player);
    }
  }

  // A volume of 50 gives half of fullGain. Audio off sets the gain to 0 but leaves volume alone,
  // so switching it on again brings back the earlier loudness.
  void ApplyGain() const {
    const double gain = audioOn ? session->fullGain() * volume / 100.0 : 0.0;
    fluid_synth_set_gain(session->synth(), static_cast<float>(gain));
  }

  // Needs a player. Notes already sounding would otherwise hang, since the stopped player no
  // longer sends their note-offs; channel -1 means all channels.
  void Halt() {
    fluid_player_stop(player);
    fluid_synth_all_notes_off(session->synth(), -1);
  }
};

MciSequencer::MciSequencer(SoundSettings sound, EditorUi& ui, std::string fileDirectory)
    : sound_(std::move(sound)), ui_(ui), fileDirectory_(std::move(fileDirectory)) {}

MciSequencer::~MciSequencer() = default;

// Builds the device in a local pointer and stores it last, so an early return frees the parts made
// so far and leaves the alias unused.
int MciSequencer::Open(const std::string& name, const std::string& alias) {
  const std::string key = Upper(alias);
  if (devices_.count(key)) return MciAliasInUse;
  auto device = std::make_unique<Device>();
  const bool isFile = Upper(name) != "SEQUENCER";
  std::string bytes;
  if (isFile) {
    const std::string path = name.starts_with('/') ? name : fileDirectory_ + "/" + name;
    if (!ReadWholeFile(path, bytes)) return MciCannotOpenFile;
  }
  auto noSound = [&](const std::string& message) {
    if (!toldNoSound_) ui_.ShowMessage(message);
    toldNoSound_ = true;
    return MciNoSound;
  };
  std::string error;
  device->session = FluidSynthSession::Create(sound_, &error);
  if (!device->session) return noSound(error);
  if (isFile) {
    device->player = new_fluid_player(device->session->synth());
    // The player copies the bytes, so the local buffer may go when Open returns.
    if (!device->player ||
        fluid_player_add_mem(device->player, bytes.data(), bytes.size()) != FLUID_OK) {
      return MciCannotOpenFile;
    }
  }
  device->driver = new_fluid_audio_driver(device->session->settings(), device->session->synth());
  if (!device->driver) {
    char* driverName = nullptr;
    fluid_settings_dupstr(device->session->settings(), "audio.driver", &driverName);
    const std::string shown = driverName ? driverName : "?";
    // FluidSynth allocated this string and has to free it, after the copy into shown is made.
    fluid_free(driverName);
    return noSound(FormatSoundMessage(MsgAudioDeviceMissing, shown));
  }
  devices_[key] = std::move(device);
  return MciOk;
}

int MciSequencer::mciSendString(std::string_view command, std::string* reply) {
  if (reply) reply->clear();
  std::vector<std::string> words = Words(command);
  if (words.size() < 2) return MciUnknownCommand;
  // A trailing WAIT asks to return when the command is done, which every command here is.
  if (Upper(words.back()) == "WAIT") words.pop_back();
  const std::string verb = Upper(words[0]);
  if (verb == "OPEN") {
    if (words.size() != 4 || Upper(words[2]) != "ALIAS") return MciBadArgument;
    return Open(words[1], words[3]);
  }

  auto found = devices_.find(Upper(words[1]));
  if (found == devices_.end()) return MciUnknownAlias;
  Device& device = *found->second;
  if (verb == "CLOSE") {
    devices_.erase(found);
    return MciOk;
  }
  if (verb == "SET") {
    if (words.size() == 4 && Upper(words[2]) == "AUDIO" &&
        (Upper(words[3]) == "ON" || Upper(words[3]) == "OFF")) {
      device.audioOn = Upper(words[3]) == "ON";
    } else if (words.size() == 5 && Upper(words[2]) == "AUDIO" && Upper(words[3]) == "VOLUME" &&
               ParseNumber(words[4], device.volume)) {
      device.volume = std::clamp(device.volume, 0, 100);
    } else {
      return MciBadArgument;
    }
    // Also runs while audio is off: a new volume is then stored, and the gain stays 0 until AUDIO
    // ON.
    device.ApplyGain();
    return MciOk;
  }
  if (verb == "STATUS") {
    const std::string item = words.size() == 3 ? Upper(words[2]) : std::string();
    if (item == "MODE") {
      const bool playing =
          device.player && fluid_player_get_status(device.player) == FLUID_PLAYER_PLAYING;
      if (reply) *reply = playing ? "playing" : device.paused ? "paused" : "stopped";
    } else if (item == "POSITION" && device.player) {
      if (reply) *reply = std::to_string(fluid_player_get_current_tick(device.player));
    } else {
      return MciBadArgument;
    }
    return MciOk;
  }
  if (!device.player) return MciBadArgument;  // the bare sequencer plays nothing
  if (verb == "PLAY") {
    device.paused = false;
    // Reports success without starting the player; a later SEEK to START or to a tick clears the
    // flag.
    if (device.atEnd) return MciOk;
    return fluid_player_play(device.player) == FLUID_OK ? MciOk : MciNoSound;
  }
  if (verb == "PAUSE" || verb == "STOP") {
    // The player keeps its position when it stops, so PLAY goes on from here.
    device.Halt();
    device.paused = verb == "PAUSE";
    return MciOk;
  }
  if (verb == "SEEK") {
    if (words.size() != 4 || Upper(words[2]) != "TO") return MciBadArgument;
    const std::string where = Upper(words[3]);
    if (where == "END") {
      // The player knows its length only once it has started, so the end is kept here.
      device.Halt();
      device.atEnd = true;
      return MciOk;
    }
    int ticks = 0;
    if (where != "START" && !ParseNumber(words[3], ticks)) return MciBadArgument;
    device.atEnd = false;
    // A jump can skip the note-offs of notes now sounding, so they are silenced first.
    fluid_synth_all_notes_off(device.session->synth(), -1);
    // A negative tick such as -5 is taken as 0, the start.
    return fluid_player_seek(device.player, std::max(ticks, 0)) == FLUID_OK ? MciOk
                                                                            : MciBadArgument;
  }
  return MciUnknownCommand;
}

}  // namespace quavel
