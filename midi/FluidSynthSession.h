// A FluidSynth settings object and synthesizer with the SoundFont loaded: what both the
// sequencer commands and the offline renderer start from. FluidSynth's own log lines are kept
// from standard error; the last error text is available for our messages.
#pragma once

#include <fluidsynth.h>

#include <memory>
#include <string>

#include "midi/SoundSettings.h"

namespace quavel {

class FluidSynthSession {
 public:
  // Null, with a German message in `error`, when the SoundFont cannot be loaded.
  static std::unique_ptr<FluidSynthSession> Create(const SoundSettings& sound, std::string* error);
  ~FluidSynthSession();
  FluidSynthSession(const FluidSynthSession&) = delete;
  FluidSynthSession& operator=(const FluidSynthSession&) = delete;

  fluid_settings_t* settings() const { return settings_; }
  fluid_synth_t* synth() const { return synth_; }
  // The gain the synthesizer had when it was made (volume 100 %).
  double fullGain() const { return fullGain_; }

 private:
  FluidSynthSession() = default;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  double fullGain_ = 0.2;
};

// New FluidSynth settings with the audio driver and its WAV file from `sound`; FluidSynth's log
// is routed away from standard error first. The caller deletes them (delete_fluid_settings).
fluid_settings_t* NewFluidSettings(const SoundSettings& sound);

// The last error FluidSynth reported on this process (for messages).
std::string LastFluidSynthError();

inline constexpr const char* MsgSoundFontMissing =
    "Die SoundFont-Datei „%s“ konnte nicht geladen werden. Ohne sie kann Quavel nichts "
    "abspielen.";
inline constexpr const char* MsgSoundFontPackage =
    " Sie wird mit dem Debian-Paket „%s“ installiert.";
inline constexpr const char* MsgAudioDeviceMissing =
    "Das Audiogerät (Treiber „%s“) konnte nicht geöffnet werden. Quavel kann nichts abspielen.";

// The message with its one %s filled in.
std::string FormatSoundMessage(const char* text, const std::string& value);

}  // namespace quavel
