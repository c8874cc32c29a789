#include "surface/FitText.h"

#include <vector>

namespace quavel {
namespace {

constexpr std::string_view Ellipsis = "\u2026";

int32_t WidthOf(DrawingSurface& surface, std::string_view text) {
  return surface.GpiQueryTextBox(text)[TxtboxConcat].x;
}

}  // namespace

std::string FitText(DrawingSurface& surface, std::string_view text, int32_t width) {
  if (WidthOf(surface, text) <= width) return std::string(text);
  // Cuts fall between characters, never inside a UTF-8 sequence.
  std::vector<size_t> cuts;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
  }
  auto shortened = [&](size_t cut) {
    std::string s(text.substr(0, cut));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s + std::string(Ellipsis);
  };
  // The widths grow with the cut: the longest start that fits, by halving.
  size_t lo = 0, hi = cuts.size();  // cuts[lo] fits (or is the empty start), cuts[hi] does not
  while (hi - lo > 1) {
    const size_t mid = (lo + hi) / 2;
    if (WidthOf(surface, shortened(cuts[mid])) <= width) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return shortened(cuts.empty() ? 0 : cuts[lo]);
}

}  // namespace quavel
