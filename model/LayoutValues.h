// The values a layout run leaves for the song file: how many staves, bar columns and pages it
// made, where the staves of a system lie and which staff each track got. The file keeps them in
// the score block and the track records; nothing reads them back from a file except to write
// the same bytes again (and a run starts from them: staves it does not use keep their values).
#pragma once

#include <array>
#include <cstdint>

#include "model/SongRecords.h"

namespace quavel {

inline constexpr int MaxStaves = 16;

struct LayoutValues {
  int32_t columnCount = 0;
  int32_t pageCount = 0;
  uint8_t staffCount = 0;
  int32_t layoutBuilt = 0;  // 1 while the bar columns of the run exist
  std::array<uint8_t, MaxStaves> staffClef{};
  std::array<float, MaxStaves> staffTop{};
  std::array<float, MaxStaves> staffHeight{};
  std::array<float, MaxStaves> staffSpace{};
  float noteAreaWidth = 0.0f;
  float systemHeight = 0.0f;
  float notesLeft = 0.0f;
  float maxStaffHeight = 0.0f;
  float labelWidth = 0.0f;
  int32_t labelChars = 0;
  std::array<uint8_t, TrackCount> trackStaff = NoStaves();  // StaffNotShown: the track has none
  friend bool operator==(const LayoutValues&, const LayoutValues&) = default;

 private:
  static constexpr std::array<uint8_t, TrackCount> NoStaves() {
    std::array<uint8_t, TrackCount> staves{};
    staves.fill(StaffNotShown);
    return staves;
  }
};

}  // namespace quavel
