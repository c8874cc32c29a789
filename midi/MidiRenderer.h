// Renders a MIDI file to a WAV file offline through FluidSynth, many times faster than real
// time, with the same SoundFont set-up as playback. The events are read from the bytes as the
// music reaches them and the samples stream to the file, so memory does not grow with the
// length of the music; notes sound at the blocks where FluidSynth's own player puts them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "midi/SoundSettings.h"

namespace quavel {

// How far a rendering has come, in percent of the song (0..100, each value once, rising).
using RenderProgress = std::function<void(int percent)>;

// Writes `wavPath` only when the whole file was rendered; on failure `error` holds a German
// message and no file is left under that name.
bool RenderMidiToWav(std::string_view midiBytes, const std::string& wavPath,
                     const SoundSettings& sound, std::string* error,
                     const RenderProgress& progress = {});

inline constexpr const char* MsgRenderFailed = "Konnte die WAV-Datei nicht schreiben!";

}  // namespace quavel
