// Reads a MusicXML document (score-partwise, or score-timewise measure by measure) into the
// import's records: titles, the part list with names, programs and groups, and each part's
// measures. External entities are never loaded and entity references are never expanded:
// pugixml knows neither.
#pragma once

#include <string>

#include "musicxml/DroppedItems.h"
#include "musicxml/MeasureReader.h"
#include "musicxml/ReadScore.h"

namespace quavel {

struct ScoreReadResult {
  bool ok = false;
  std::string message;  // German reason when not ok
  ReadScore score;
  DroppedItems dropped;
  ReadLimits limits;
};

// `xml` is parsed in place: afterwards it holds the parser's pieces, not the text.
ScoreReadResult ReadScoreText(std::string& xml);

}  // namespace quavel
