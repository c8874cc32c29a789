// The score block of a song: titles, page geometry, spacing, switches, colours, text font,
// lyric layout, print range, the view and what the last print job left behind. Stored as one
// 690-byte block in the song file together with the layout's values (see ScoreSettingsBlock.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/SongRecords.h"

namespace quavel {

// Colour as stored: blue, green, red, 0.
struct StoredColor {
  uint8_t blue = 0, green = 0, red = 0, zero = 0;
  friend bool operator==(const StoredColor&, const StoredColor&) = default;
};

struct ScoreSettings {
  Cp850String title;  // at most 79 bytes each
  Cp850String subtitle;
  Cp850String composer;
  uint8_t showTitle = 1;
  uint8_t showSubtitle = 1;
  uint8_t showComposer = 1;
  uint8_t showBarNumbers = 1;
  uint8_t showDynamics = 1;
  uint8_t showTempo = 1;
  int16_t barNumberInterval = 5;
  uint8_t barNumbersAtLineStart = 1;
  float viewOriginX = 0.0f;  // the score view's scroll position
  float viewOriginY = 0.0f;
  uint32_t columnsLink = 0;       // stored link value; the layout itself hangs from Song::layout
  int32_t currentPage = 1;        // the page the score view shows
  uint32_t systemsLink = 0;       // stored link value
  uint32_t bracketsLink = 0;      // stored link value
  std::vector<Bracket> brackets;  // back() is the list head; bracketCount() is its size
  float zoom = 3.2f;              // the score view's pixels per mm
  float pageWidth = 210.0f;
  float pageHeight = 297.0f;
  float marginLeft = 10.0f;
  float marginRight = 15.0f;
  float marginBottom = 25.0f;
  float marginTop = 15.0f;
  float staffGapBracketed = 8.7f;
  float staffGap = 13.0f;
  int32_t maxNotesPerLine = 30;
  StoredColor shadowColor{0, 0, 0, 0};
  StoredColor backgroundColor{192, 192, 192, 0};
  StoredColor inkColor{0, 0, 0, 0};
  StoredColor paperColor{255, 255, 255, 0};
  Cp850String textFace;  // at most 79 bytes
  uint8_t showLyrics = 1;
  uint8_t lyricAlign = 0;
  float lyricLineSpacing = 3.4375f;
  float lyricFirstLine = 11.0f;
  uint8_t pageUsage = 2;
  int32_t printLeftPages = 1;
  int32_t printRightPages = 1;
  int32_t printFrom = 1;
  int32_t printTo = 999;
  int32_t printing = 0;
  float deviceScale = 0.0f;

  int bracketCount() const { return static_cast<int>(brackets.size()); }
};

// The settings of a new song (titles "Titel des Stückes", "Untertitel", "Komponist",
// text face "Times New Roman", A4 with margins 10/15/25/15 mm, no brackets).
ScoreSettings DefaultScoreSettings();

}  // namespace quavel
