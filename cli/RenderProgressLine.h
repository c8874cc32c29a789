// The progress line of a long WAV rendering on standard error: "WAV: 42 %", rewritten in place,
// shown only on a terminal and only once the rendering has taken a few seconds.
#pragma once

#include <chrono>
#include <cstdio>

#include "midi/MidiRenderer.h"

namespace quavel::cli {

class RenderProgressLine {
 public:
  // By default: standard error, when it is a terminal, after 3 seconds.
  RenderProgressLine();
  RenderProgressLine(bool terminal, std::FILE* out, std::chrono::milliseconds delay);
  // Ends a shown line, so what follows starts on a line of its own.
  ~RenderProgressLine();
  RenderProgressLine(const RenderProgressLine&) = delete;
  RenderProgressLine& operator=(const RenderProgressLine&) = delete;

  // The renderer's progress goes here (the line must outlive the rendering).
  RenderProgress Reporter();

 private:
  void Show(int percent);

  bool terminal_;
  std::FILE* out_;
  std::chrono::steady_clock::time_point showFrom_;
  bool shown_ = false;
};

}  // namespace quavel::cli
