// The score outputs of quavel-convert: every chosen page as a PDF (drawn as printing draws it,
// cli/PdfOutput.h), one page as a PNG (drawn as the score view shows it) and one page as an
// SVG. PNG and SVG need Qt: only quavel-convert-score writes them, the other converter programs
// hand them over.
#pragma once

#include "cli/ConvertOptions.h"
#include "cli/Converter.h"
#include "model/Song.h"

namespace quavel::cli {

// Lay the song out and write the page named by `options.page` to `options.output`; the file is
// replaced only when it has been written whole. A page outside the score is brought inside it
// with a notice.
ConvertResult WritePngOutput(const ConvertOptions& options, Song& song);
ConvertResult WriteSvgOutput(const ConvertOptions& options, Song& song);

}  // namespace quavel::cli
