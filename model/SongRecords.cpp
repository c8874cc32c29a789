/*
 * Makes, copies and empties bars and computes their length. Copies go through ListOrder and
 * LinkAtHead, so list order decides the result.
 */
#include "model/SongRecords.h"

namespace quavel {

std::unique_ptr<Bar> NewBar() {
  return std::make_unique<Bar>();
}

void FreeBar(Bar& bar) {
  bar.notes.clear();
  bar.notes.shrink_to_fit();
  bar.lyrics.clear();
  bar.lyrics.shrink_to_fit();
}

LyricEntry NewLyricEntry() {
  return LyricEntry{};
}

std::unique_ptr<Bar> CopyBar(const Bar& source, bool withLyrics) {
  auto bar = NewBar();
  bar->tempo = source.tempo;
  bar->volume = source.volume;
  bar->numerator = source.numerator;
  bar->denominator = source.denominator;
  bar->length = source.length;
  bar->flags = source.flags;
  // Each copied note is linked at the head of the new list, so the copies stand reversed.
  bar->notes.reserve(source.notes.size());
  // Walking from the back and appending turns stored notes 1, 2, 3 into 3, 2, 1.
  for (const Note& note : ListOrder(source.notes)) LinkAtHead(bar->notes, note);
  if (withLyrics) {
    for (const LyricEntry& entry : ListOrder(source.lyrics)) LinkAtHead(bar->lyrics, entry);
  }
  return bar;
}

uint8_t BarLengthFor(int numerator, int denominator) {
  if (denominator == 0) return 0;
  // Multiplying first keeps the fraction: 3/4 gives 192 / 4 = 48, while 3 / 4 alone would be 0.
  return static_cast<uint8_t>(numerator * 64 / denominator);
}

}  // namespace quavel
