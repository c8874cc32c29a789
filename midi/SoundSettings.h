// Where sound goes: the SoundFont, FluidSynth's audio driver and, for the "file" driver, the WAV
// file it writes. The shell fills it from the profile; empty fields mean the system defaults.
#pragma once

#include <string>

namespace quavel {

inline constexpr const char* DefaultSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";
inline constexpr const char* FallbackSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct SoundSettings {
  std::string soundFont;    // empty: DefaultSoundFont, or FallbackSoundFont when that is missing
  std::string audioDriver;  // empty: FluidSynth's default driver
  std::string audioFile;    // the WAV file of the "file" driver; empty: FluidSynth's default
  int synthCores = 1;       // threads that synthesize voices (offline rendering takes all)

  // The SoundFont to load.
  std::string ResolvedSoundFont() const;
};

// The Debian package that installs the SoundFont at `path`, for the message that it is missing;
// empty for a file of the user's own.
std::string SoundFontPackage(const std::string& path);

}  // namespace quavel
