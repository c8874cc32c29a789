/*
 * Runs a table of face names through ResolveFaceName and compares each resulting family and pair
 * of style flags.
 */
#include <gtest/gtest.h>

#include "surface/FontFaces.h"

namespace quavel {
namespace {

struct FaceCase {
  const char* face;
  FaceChoice expected;
};

// The flags are bold, then italic, and Oblique counts as italic: "Courier Bold Oblique" gives
// Liberation Mono with both set. Normal is dropped without setting a flag, while "Bold" alone
// stays a family name. "Quavel Classic" resolves to the family passed as second argument.
TEST(FontFaces, SplitsStyleWordsAndMapsOntoLiberation) {
  const FaceCase cases[] = {
      {"Times New Roman", {"Liberation Serif", false, false}},
      {"Times New Roman Bold Italic", {"Liberation Serif", true, true}},
      {"times new roman italic", {"Liberation Serif", false, true}},
      {"Tms Rmn", {"Liberation Serif", false, false}},
      {"Tms Rmn Bold", {"Liberation Serif", true, false}},
      {"Helvetica Bold", {"Liberation Sans", true, false}},
      {"Helv", {"Liberation Sans", false, false}},
      {"Arial", {"Liberation Sans", false, false}},
      {"Courier", {"Liberation Mono", false, false}},
      {"Courier Bold Oblique", {"Liberation Mono", true, true}},
      {"Quavel Classic Normal", {"Loaded Music", false, false}},
      {"DejaVu Sans Bold", {"DejaVu Sans", true, false}},
      {"Bold", {"Bold", false, false}},
      {"", {"Liberation Sans", false, false}},
  };
  for (const FaceCase& c : cases) {
    EXPECT_EQ(ResolveFaceName(c.face, "Loaded Music"), c.expected) << c.face;
  }
}

}  // namespace
}  // namespace quavel
