// Face names as the score and the views ask for them ("Times New Roman Bold Italic",
// "Helvetica Bold", "Tms Rmn", "Quavel Classic Normal") turned into a family and a style.
// The common faces map onto the Liberation families explicitly, so the result does not depend
// on which other fonts happen to be installed.
#pragma once

#include <string>
#include <string_view>

namespace quavel {

inline constexpr const char* MusicFaceName = "Quavel Classic Normal";
inline constexpr const char* MusicFamilyName = "Quavel Classic";

struct FaceChoice {
  std::string family;  // UTF-8
  bool bold = false;
  bool italic = false;
  friend bool operator==(const FaceChoice&, const FaceChoice&) = default;
};

// Splits trailing style words (Bold, Italic, Oblique, Normal, Regular) off the face name,
// replaces the old names ("Helv", "Tms Rmn") and maps the family onto its Liberation stand-in.
// The music font's family becomes `musicFamily` (the family of the loaded font file).
// Unknown families pass through unchanged; an empty face gives the sans-serif default.
FaceChoice ResolveFaceName(std::string_view faceName,
                           std::string_view musicFamily = MusicFamilyName);

}  // namespace quavel
