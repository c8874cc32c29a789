/*
 * Turns rounding choices into words and back by searching one table, so both directions agree.
 */
#include "midi/MidiImportOptions.h"

#include <array>
#include <utility>

namespace quavel {
namespace {

// A rounding without a row here is written as "auto" and therefore reads back as Automatic.
constexpr std::array<std::pair<RhythmRounding, std::string_view>, 5> kWords{{
    {RhythmRounding::Automatic, "auto"},
    {RhythmRounding::Off, "off"},
    {RhythmRounding::Eighth, "1/8"},
    {RhythmRounding::Sixteenth, "1/16"},
    {RhythmRounding::ThirtySecond, "1/32"},
}};

}  // namespace

std::string_view RoundingWord(RhythmRounding rounding) {
  for (const auto& [value, word] : kWords) {
    if (value == rounding) return word;
  }
  return "auto";
}

std::optional<RhythmRounding> RoundingFromWord(std::string_view word) {
  for (const auto& [value, w] : kWords) {
    // The match is exact, including case: "AUTO" or "1/64" finds no row and gives nullopt.
    if (w == word) return value;
  }
  return std::nullopt;
}

}  // namespace quavel
