/*
 * Chooses the SoundFont path to load and maps known paths, compared as exact strings, to their
 * package.
 */
#include "midi/SoundSettings.h"

#include <unistd.h>

namespace quavel {

std::string SoundSettings::ResolvedSoundFont() const {
  // A configured path is returned without a check; only the default is tested for readability.
  if (!soundFont.empty()) return soundFont;
  if (access(DefaultSoundFont, R_OK) == 0) return DefaultSoundFont;
  return FallbackSoundFont;
}

std::string SoundFontPackage(const std::string& path) {
  if (path == FallbackSoundFont) return "timgm6mb-soundfont";
  if (path == DefaultSoundFont || path == "/usr/share/sounds/sf2/FluidR3_GM.sf2") {
    return "fluid-soundfont-gm";
  }
  return {};
}

}  // namespace quavel
