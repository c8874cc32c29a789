/*
 * Prints percentages over one another on a single line, held back until the delay set at
 * construction has passed.
 */
#include "cli/RenderProgressLine.h"

#include <unistd.h>

namespace quavel::cli {

RenderProgressLine::RenderProgressLine()
    : RenderProgressLine(::isatty(STDERR_FILENO) == 1, stderr, std::chrono::seconds(3)) {}

RenderProgressLine::RenderProgressLine(bool terminal, std::FILE* out,
                                       std::chrono::milliseconds delay)
    : terminal_(terminal), out_(out), showFrom_(std::chrono::steady_clock::now() + delay) {}

RenderProgressLine::~RenderProgressLine() {
  if (shown_) std::fputc('\n', out_);
}

RenderProgress RenderProgressLine::Reporter() {
  return [this](int percent) { Show(percent); };
}

void RenderProgressLine::Show(int percent) {
  if (!terminal_ || std::chrono::steady_clock::now() < showFrom_) return;
  std::fprintf(out_, "\rWAV: %d %%", percent);
  // Without a newline a buffered stream could hold the text back, so it is flushed each time.
  std::fflush(out_);
  shown_ = true;
}

}  // namespace quavel::cli
