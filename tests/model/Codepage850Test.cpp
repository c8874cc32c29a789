#include <gtest/gtest.h>

#include "model/Codepage850.h"

namespace quavel {

TEST(Codepage850, GermanLettersRoundTrip) {
  const std::string utf8 = "Größe Übung äöüß Ä é";
  const std::string cp = Utf8ToCp850(utf8);
  EXPECT_EQ(cp,
            "Gr\x94\xe1"
            "e \x9a"
            "bung \x84\x94\x81\xe1 \x8e \x82");
  EXPECT_EQ(Cp850ToUtf8(cp), utf8);
}

TEST(Codepage850, EveryByteRoundTrips) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp850(Cp850ToUtf8(all)), all);
}

TEST(Codepage850, UnmappableAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp850("a€b"), "a?b");
  EXPECT_EQ(Utf8ToCp850("a\xC3"), "a?");
}

}  // namespace quavel
