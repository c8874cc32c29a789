// The 690-byte stored form of ScoreSettings (the bracket list follows it separately).
#pragma once

#include "base/BinaryIO.h"
#include "model/LayoutValues.h"
#include "model/ScoreSettings.h"

namespace quavel {

inline constexpr size_t ScoreSettingsBlockSize = 690;
inline constexpr size_t ScoreSettingsFirstBlockSize = 665;

// The block holds the settings and, between them, the values of the last layout run.
void WriteScoreSettingsBlock(ByteWriter& out, const ScoreSettings& s, const LayoutValues& v);
// Reads the 690 bytes into `s` and `v` (every field, links and counts as stored); the brackets
// are not touched.
void ReadScoreSettingsBlock(ByteReader& in, ScoreSettings& s, LayoutValues& v);

}  // namespace quavel
