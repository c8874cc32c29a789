/*
 * Converts integers and text to and from the byte forms of MIDI files. Writers append to the
 * caller's buffer; WriteMetaText builds on WriteVarLen, and the 32-bit functions on the 16-bit
 * ones.
 */
#include "midi/MidiBytes.h"

namespace quavel {

void WriteVarLen(std::string& buffer, uint32_t value) {
  // Groups are collected lowest first and written in reverse: 200 gives 0x48, then 0x81, and is
  // stored as 81 48. Five bytes hold any 32-bit value.
  char bytes[5];
  int count = 0;
  bytes[count++] = static_cast<char>(value & 0x7F);
  while ((value >>= 7) != 0) bytes[count++] = static_cast<char>(0x80 | (value & 0x7F));
  while (count > 0) buffer += bytes[--count];
}

void WriteBigEndian16(std::string& buffer, uint16_t value) {
  buffer += static_cast<char>(value >> 8);
  buffer += static_cast<char>(value & 0xFF);
}

void WriteBigEndian32(std::string& buffer, uint32_t value) {
  WriteBigEndian16(buffer, static_cast<uint16_t>(value >> 16));
  WriteBigEndian16(buffer, static_cast<uint16_t>(value & 0xFFFF));
}

void WriteMetaText(std::string& buffer, uint8_t type, std::string_view text) {
  buffer += '\0';
  buffer += '\xFF';
  buffer += static_cast<char>(type);
  WriteVarLen(buffer, static_cast<uint32_t>(text.size()));
  buffer.append(text);
}

// Never sets ok to true, so the caller must do that beforehand.
uint32_t ReadVarLen(std::string_view data, size_t& position, bool& ok) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    if (position >= data.size()) {
      ok = false;
      return value;
    }
    const auto byte = static_cast<uint8_t>(data[position++]);
    value = (value << 7) | (byte & 0x7F);
    if ((byte & 0x80) == 0) break;
  }
  return value;
}

// Does no bounds check: position + 1 must lie inside data. The unsigned casts prevent sign
// extension of bytes from 0x80 up.
uint16_t ReadBigEndian16(std::string_view data, size_t position) {
  return static_cast<uint16_t>((static_cast<uint8_t>(data[position]) << 8) |
                               static_cast<uint8_t>(data[position + 1]));
}

uint32_t ReadBigEndian32(std::string_view data, size_t position) {
  return (static_cast<uint32_t>(ReadBigEndian16(data, position)) << 16) |
         ReadBigEndian16(data, position + 2);
}

}  // namespace quavel
