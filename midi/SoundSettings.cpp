#include "midi/SoundSettings.h"

#include <unistd.h>

namespace quavel {

std::string SoundSettings::ResolvedSoundFont() const {
  if (!soundFont.empty()) return soundFont;
  if (access(DefaultSoundFont, R_OK) == 0) return DefaultSoundFont;
  return FallbackSoundFont;
}

}  // namespace quavel
