/*
 * Checks the conversion between UTF-8 and code page 850 in both directions, and that Cp850String
 * and ordinary strings do not convert into each other implicitly.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "base/Codepage850.h"

namespace quavel {

// The boundary holds at compile time: song text never turns into a plain string by itself.
static_assert(!std::is_convertible_v<Cp850String, std::string_view>);
static_assert(!std::is_convertible_v<Cp850String, std::string>);
static_assert(!std::is_convertible_v<std::string, Cp850String>);
static_assert(!std::is_convertible_v<const char*, Cp850String>);

TEST(Codepage850, GermanLettersRoundTrip) {
  const std::string utf8 = "Größe Übung äöüß Ä é";
  const Cp850String cp = Cp850String::FromUtf8(utf8);
  // The literal is split because a hex escape swallows all hex digits after it: \xe1 would take in
  // the following "e", and \x9a the "b".
  EXPECT_EQ(cp.storedBytes(),
            "Gr\x94\xe1"
            "e \x9a"
            "bung \x84\x94\x81\xe1 \x8e \x82");
  EXPECT_EQ(cp.size(), 20u);  // one byte a character
  EXPECT_EQ(cp.ToUtf8(), utf8);
  // Left() counts characters: three here, though "Grö" takes four bytes in UTF-8.
  EXPECT_EQ(cp.Left(3).ToUtf8(), "Grö");
}

TEST(Codepage850, EveryByteRoundTrips) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const Cp850String stored = Cp850String::FromBytes(all);
  EXPECT_EQ(Cp850String::FromUtf8(stored.ToUtf8()).storedBytes(), all);
}

TEST(Codepage850, UnmappableAndMalformedBecomeQuestionMarks) {
  // The three UTF-8 bytes of the euro sign give a single question mark.
  EXPECT_EQ(Cp850String::FromUtf8("a€b").storedBytes(), "a?b");
  EXPECT_EQ(Cp850String::FromUtf8("a\xC3").storedBytes(), "a?");
}

}  // namespace quavel
