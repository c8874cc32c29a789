// Builds bars in code: for the programs that write songs (examples, fuzzer seeds) and, through
// tests/support/SongBuilder.h, for the tests. Header only, so that a writer compiles from its one
// source file and the model library.
#pragma once

#include <cstdint>
#include <vector>

#include "model/Song.h"

namespace quavel {

// A note as written in code: start and length in 64ths, pitch and attribute bits.
struct N {
  int position, duration, pitch;
  uint16_t attributes = 0;
};

// A bar's values besides its notes; the defaults are those of a new bar.
struct BarShape {
  int numerator = 4, denominator = 4;
  int tempo = 100, volume = 127;
  uint8_t flags = 0;
};

// Appends a bar of `shape` to a track, its length following the meter. Its note list read from
// the head gives `notes` in the order written, as the song file stores them.
inline Bar& AddBar(Track& track, const std::vector<N>& notes = {}, const BarShape& shape = {}) {
  auto bar = NewBar();
  bar->numerator = static_cast<uint8_t>(shape.numerator);
  bar->denominator = static_cast<uint8_t>(shape.denominator);
  bar->length = BarLengthFor(shape.numerator, shape.denominator);
  bar->tempo = static_cast<uint8_t>(shape.tempo);
  bar->volume = static_cast<uint8_t>(shape.volume);
  bar->flags = shape.flags;
  // The note linked last is the head: link from the last written to the first.
  for (auto n = notes.rbegin(); n != notes.rend(); ++n) {
    LinkAtHead(bar->notes, Note{static_cast<int8_t>(n->position), static_cast<uint8_t>(n->duration),
                                static_cast<uint8_t>(n->pitch), n->attributes, 0});
  }
  track.bars.push_back(std::move(bar));
  return *track.bars.back();
}

}  // namespace quavel
