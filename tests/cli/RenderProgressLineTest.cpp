// The WAV progress line: on a terminal once the delay is over, rewritten in place and ended with
// a line break; nothing at all when standard error is no terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "cli/RenderProgressLine.h"

namespace quavel::cli {
namespace {

std::string Shown(bool terminal, std::chrono::milliseconds delay) {
  std::FILE* out = std::tmpfile();
  {
    RenderProgressLine line(terminal, out, delay);
    const RenderProgress report = line.Reporter();
    for (int percent : {0, 50, 100}) report(percent);
  }
  std::string text(256, '\0');
  std::rewind(out);
  text.resize(std::fread(text.data(), 1, text.size(), out));
  std::fclose(out);
  return text;
}

TEST(RenderProgressLine, OnlyOnATerminalAndOnlyAfterTheDelay) {
  EXPECT_EQ(Shown(true, std::chrono::milliseconds(0)), "\rWAV: 0 %\rWAV: 50 %\rWAV: 100 %\n");
  EXPECT_EQ(Shown(false, std::chrono::milliseconds(0)), "");
  EXPECT_EQ(Shown(true, std::chrono::hours(1)), "");
}

}  // namespace
}  // namespace quavel::cli
