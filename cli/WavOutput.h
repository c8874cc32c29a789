// The WAV output of quavel-convert. Only quavel-convert-wav carries it (with FluidSynth and the
// libraries behind it); the other converter programs hand a WAV job over to that one
// (cli/FileKinds.h names it).
#pragma once

#include "cli/ConvertOptions.h"
#include "cli/Converter.h"
#include "model/Song.h"

namespace quavel::cli {

// Renders the song offline through FluidSynth (SoundFont from --soundfont or the default).
ConvertResult WriteWavOutput(const ConvertOptions& options, Song& song);

}  // namespace quavel::cli
