// The editor's tones for tests: recorded instead of sounded. With `available` false there is
// no sound output, as on a machine without one: nothing is recorded and Play says so.
#pragma once

#include <utility>
#include <vector>

#include "midi/ToneGenerator.h"

namespace quavel::test {

class RecordingTones final : public ToneGenerator {
 public:
  std::vector<std::pair<int, int>> played;  // frequency in Hz, length in milliseconds
  bool available = true;

  bool Play(int frequency, int milliseconds) override {
    if (!available) return false;
    played.emplace_back(frequency, milliseconds);
    return true;
  }
};

}  // namespace quavel::test
