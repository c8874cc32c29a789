// The MusicXML job of quavel-convert: scores (".musicxml", ".xml", compressed ".mxl") in.
#pragma once

#include "cli/ConvertOptions.h"
#include "cli/Converter.h"
#include "model/Song.h"

namespace quavel::cli {

// Imports the input; what the window would show as information becomes notices.
ConvertResult LoadMusicXmlInput(const ConvertOptions& options, Song& song);

}  // namespace quavel::cli
