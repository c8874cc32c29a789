// The 256 instrument texts of the track options list; the index is the value a track stores.
// 0..127 are the General MIDI programs, 163..209 the General MIDI percussion keys 35..81
// (entry = 128 + key), every other entry is "Reserved".
#pragma once

#include <array>
#include <string_view>

namespace quavel {

inline constexpr int InstrumentCount = 256;

extern const std::array<const char*, InstrumentCount> InstrumentNames;

// Whether entry `index` is one of the "Reserved" entries, which name no sound and cannot be
// chosen.
bool IsReservedInstrument(int index);

// Index of the entry whose text equals `name` exactly (letter case counts), or -1; "Reserved"
// names no entry.
int FindInstrument(std::string_view name);

}  // namespace quavel
