// Every chosen page of the score as a PDF file, drawn as printing draws it, written without Qt
// (pdf/): the converter's most common job starts no GUI library at all.
#pragma once

#include "cli/ConvertOptions.h"
#include "cli/Converter.h"
#include "model/Song.h"

namespace quavel::cli {

// Lays the song out and writes the PDF named by `options.output`, replaced only when written
// whole.
ConvertResult WritePdfOutput(const ConvertOptions& options, Song& song);

}  // namespace quavel::cli
