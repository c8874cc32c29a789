#include "surface/FontFaces.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace quavel {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values other than EOF, and the bytes of a UTF-8
  // sequence are negative where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> words;
  std::string word;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '-') {
      if (!word.empty()) words.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is emptied before the next word is
      // gathered.
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Lower-case family names and the family that stands in for them.
constexpr std::array<std::pair<const char*, const char*>, 11> StandIns{{
    {"times new roman", "Liberation Serif"},
    {"tms rmn", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"roman", "Liberation Serif"},
    {"helvetica", "Liberation Sans"},
    {"helv", "Liberation Sans"},
    {"arial", "Liberation Sans"},
    {"system proportional", "Liberation Sans"},
    {"courier", "Liberation Mono"},
    {"courier new", "Liberation Mono"},
    {"system monospaced", "Liberation Mono"},
}};

}  // namespace

FaceChoice ResolveFaceName(std::string_view faceName, std::string_view musicFamily) {
  FaceChoice choice;
  // One word always stays as the family: "Bold" alone is a family, while "Helvetica Bold" gives
  // "Helvetica" and bold.
  std::vector<std::string> words = Words(faceName);
  // Style words are read from the end only, so a family such as "Bold Sans" stays whole.
  while (words.size() > 1) {
    const std::string w = Lower(words.back());
    if (w == "bold") {
      choice.bold = true;
    } else if (w == "italic" || w == "oblique") {
      choice.italic = true;
    } else if (w != "normal" && w != "regular") {
      break;
    }
    words.pop_back();
  }
  std::string family;
  for (const std::string& w : words) family += (family.empty() ? "" : " ") + w;
  const std::string key = Lower(family);

  if (key.empty()) {
    choice.family = "Liberation Sans";
  } else if (key == Lower(MusicFamilyName) || key == Lower(MusicFaceName)) {
    // "Quavel Classic Normal" has already lost "Normal" above, so it arrives here as "quavel
    // classic".
    choice.family = std::string(musicFamily);
  } else {
    choice.family = family;
    for (const auto& [name, standIn] : StandIns)
      if (key == name) choice.family = standIn;
  }
  return choice;
}

}  // namespace quavel
