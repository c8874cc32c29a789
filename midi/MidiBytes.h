// Byte-level pieces of Standard MIDI Files: big-endian integers, variable-length quantities and
// text meta events. Plain functions over byte buffers; no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quavel {

// Appends `value` in groups of 7 bits, most significant group first, bit 7 set on every byte
// but the last. Values up to 2^28 - 1 fit the four bytes a MIDI file allows.
void WriteVarLen(std::string& buffer, uint32_t value);

void WriteBigEndian16(std::string& buffer, uint16_t value);
void WriteBigEndian32(std::string& buffer, uint32_t value);

// Delta time 0, FF, the meta type, the text length as a variable-length quantity, the text.
void WriteMetaText(std::string& buffer, uint8_t type, std::string_view text);

// Reads a variable-length quantity of at most four bytes (28 bits) at `position` and advances
// it. Sets `ok` to false, and returns what was read, when the data end in the middle.
uint32_t ReadVarLen(std::string_view data, size_t& position, bool& ok);

uint16_t ReadBigEndian16(std::string_view data, size_t position);
uint32_t ReadBigEndian32(std::string_view data, size_t position);

}  // namespace quavel
