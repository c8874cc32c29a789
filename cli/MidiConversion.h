// The MIDI jobs of quavel-convert: Standard MIDI Files in and out.
#pragma once

#include "cli/ConvertOptions.h"
#include "cli/Converter.h"
#include "model/Song.h"

namespace quavel::cli {

// Imports the input; messages the window would show as information become notices.
ConvertResult LoadMidiInput(const ConvertOptions& options, Song& song);

// Writes the song as the export command writes it.
ConvertResult WriteMidiOutput(const ConvertOptions& options, Song& song);

}  // namespace quavel::cli
