// The choices a MIDI import is made with: how the rhythm is rounded, whether triplets are
// looked for, how the file's parts are spread over tracks, where drums go and whether the key
// is found from the notes. `Plain()` turns everything off: the notes land where the file's
// ticks put them, to the nearest 64th, one track per chunk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quavel {

enum class RhythmRounding : uint8_t {
  Automatic,     // a grid per beat (16ths or triplets), 32nds where the file is that fine
  Off,           // to the nearest 64th
  Eighth,        // no value finer than an eighth
  Sixteenth,     // no value finer than a 16th
  ThirtySecond,  // no value finer than a 32nd
};

struct MidiImportOptions {
  RhythmRounding rounding = RhythmRounding::Automatic;
  bool triplets = true;  // notes may fall on triplet grids (only while rounding)
  bool channels = true;  // a chunk with several channels gives one track per channel
  bool twoHands = true;  // a part played by two hands goes onto two braced staves
  bool drums = true;     // channel 10 goes to track 9, hidden in the score
  bool findKey = true;   // without a key signature the key is found from the pitches

  // Everything off.
  static MidiImportOptions Plain() {
    return {RhythmRounding::Off, false, false, false, false, false};
  }
  bool IsPlain() const {
    return rounding == RhythmRounding::Off && !channels && !twoHands && !drums && !findKey;
  }
  bool operator==(const MidiImportOptions&) const = default;
};

// The words the converter and the profile use for a rounding: "auto", "off", "1/8", "1/16",
// "1/32".
std::string_view RoundingWord(RhythmRounding rounding);
std::optional<RhythmRounding> RoundingFromWord(std::string_view word);

}  // namespace quavel
