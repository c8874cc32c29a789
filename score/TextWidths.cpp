#include "score/TextWidths.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>

namespace quavel {
namespace {

// Advances in thousandths of the em for the printable ASCII characters 0x20..0x7E.
// clang-format off
constexpr std::array<uint16_t, 95> kSerif = {
    250, 333, 408, 500, 500, 833, 778, 180, 333, 333, 500, 564, 250, 333, 250, 278,  // ' '../
    500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 278, 278, 564, 564, 564, 444,  // 0..?
    921, 722, 667, 667, 722, 611, 556, 722, 722, 333, 389, 722, 611, 889, 722, 722,  // @..O
    556, 722, 667, 556, 611, 722, 722, 944, 722, 722, 611, 333, 278, 333, 469, 500,  // P.._
    333, 444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500, 278, 778, 500, 500,  // `..o
    500, 500, 333, 389, 278, 500, 500, 722, 500, 500, 444, 480, 200, 480, 541};      // p..~
constexpr std::array<uint16_t, 95> kSans = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};

// The letters with diacritics of the song texts take the width of their base letter.
char BaseLetter(uint32_t code) {
  switch (code) {
    case 0xE4: case 0xE0: case 0xE1: case 0xE2: return 'a';
    case 0xF6: case 0xF2: case 0xF3: case 0xF4: return 'o';
    case 0xFC: case 0xF9: case 0xFA: case 0xFB: return 'u';
    case 0xE9: case 0xE8: case 0xEA: case 0xEB: return 'e';
    case 0xC4: return 'A';
    case 0xD6: return 'O';
    case 0xDC: return 'U';
    case 0xE7: return 'c';
    case 0xDF: return 'h';  // sharp s, about as wide as an h
    default: return '0';
  }
}
// clang-format on

}  // namespace

bool IsSerifFace(std::string_view faceName) {
  std::string face(faceName);
  std::transform(face.begin(), face.end(), face.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (face.find("sans") != std::string::npos) return false;
  return face.find("times") != std::string::npos || face.find("tms") != std::string::npos ||
         face.find("roman") != std::string::npos || face.find("serif") != std::string::npos;
}

namespace {

// Sums the advances of a UTF-8 text; `more(i)` says whether byte i is still part of it.
template <typename More>
float SumAdvances(const char* text, const More& more, float boxWidth, bool serif) {
  const auto& table = serif ? kSerif : kSans;
  uint32_t thousandths = 0;
  for (size_t i = 0; more(i);) {
    const auto lead = static_cast<unsigned char>(text[i]);
    uint32_t code = lead;
    size_t length = 1;
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
      if (more(i + 1)) code = ((lead & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu);
    }
    // A sequence cut short at the end counts as one character.
    for (size_t k = 1; k < length && more(i + 1); ++k) ++i;
    ++i;
    const char c = code >= 0x20 && code < 0x7F ? static_cast<char>(code) : BaseLetter(code);
    thousandths += table[static_cast<size_t>(c - 0x20)];
  }
  return static_cast<float>(thousandths) / 1000.0f * boxWidth;
}

}  // namespace

float TextWidth(std::string_view text, float boxWidth, bool serif) {
  return SumAdvances(
      text.data(), [&](size_t i) { return i < text.size(); }, boxWidth, serif);
}

float TextWidth(const char* text, float boxWidth, bool serif) {
  // Plain ASCII, the usual syllable, straight from the table.
  const auto& table = serif ? kSerif : kSans;
  uint32_t thousandths = 0;
  const char* at = text;
  for (; *at; ++at) {
    const auto c = static_cast<unsigned char>(*at);
    if (c >= 0x7F) break;
    thousandths += table[c >= 0x20 ? c - 0x20u : '0' - 0x20u];
  }
  if (!*at) return static_cast<float>(thousandths) / 1000.0f * boxWidth;
  return static_cast<float>(thousandths) / 1000.0f * boxWidth +
         SumAdvances(
             at, [&](size_t i) { return at[i] != '\0'; }, boxWidth, serif);
}

}  // namespace quavel
