// What the score outputs share: the page range brought inside the score, and the finished
// file saved whole.
#pragma once

#include <string>
#include <string_view>

#include "cli/Converter.h"

namespace quavel::cli {

// Brings a page into 1..pageCount and says so in `result` when it had to.
int PageInScore(int page, int pageCount, ConvertResult& result);

// Replaces `path` by `bytes`; on failure `result` carries the German message.
bool SaveOutput(const std::string& path, std::string_view bytes, ConvertResult& result);

}  // namespace quavel::cli
