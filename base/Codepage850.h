// Texts inside songs are code page 850 bytes, stored in the song file byte for byte; the views,
// Qt, file names and messages work in UTF-8. `Cp850String` carries song texts and converts
// only through `ToUtf8`/`FromUtf8`, so a code page 850 buffer cannot reach Qt or the file
// system unconverted: it has no implicit way to a std::string or a string_view.
#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace quavel {

// Unicode code point of a code page 850 byte.
char32_t Cp850ToCodePoint(unsigned char byte);
// Decodes the UTF-8 sequence at `i` and advances past it; a malformed one gives U+FFFD.
char32_t NextCodePoint(std::string_view s, size_t& i);
// Appends the UTF-8 bytes of a code point.
void AppendUtf8(std::string& out, char32_t cp);

class Cp850String {
 public:
  Cp850String() = default;

  // Characters that code page 850 lacks become '?'; malformed UTF-8 bytes too.
  static Cp850String FromUtf8(std::string_view utf8);
  // Bytes as a song file or a MIDI file holds them, kept exactly.
  static Cp850String FromBytes(std::string bytes);

  std::string ToUtf8() const;
  // The stored bytes, for the file writers and for byte-wise editing of the text.
  const std::string& storedBytes() const { return bytes_; }
  std::string& storedBytes() { return bytes_; }

  // One byte is one character in code page 850.
  size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  void clear() { bytes_.clear(); }
  // The first `count` characters.
  Cp850String Left(size_t count) const { return FromBytes(bytes_.substr(0, count)); }

  friend bool operator==(const Cp850String&, const Cp850String&) = default;
  friend auto operator<=>(const Cp850String&, const Cp850String&) = default;

 private:
  std::string bytes_;
};

}  // namespace quavel
