// The measures of one part: attributes (divisions, key, time, clefs, staves, transposition),
// notes placed by the time cursor that <backup> and <forward> move, directions and bar lines.
#pragma once

#include <pugixml.hpp>
#include <vector>

#include "musicxml/DroppedItems.h"
#include "musicxml/NoteReader.h"
#include "musicxml/ReadScore.h"

namespace quavel {

// Measures a part may have, and notes a score may have; what lies beyond is left out with a
// message (a hostile file can otherwise ask for millions of bars).
inline constexpr int MaxScoreMeasures = 10000;
inline constexpr int MaxScoreNotes = 1000000;
// Parts a score may have: an orchestra has some fifty; more is a broken or hostile file.
inline constexpr size_t MaxScoreParts = 1000;
// Measures of all parts together: as many as sixteen full tracks hold.
inline constexpr int MaxAllMeasures = 16 * MaxScoreMeasures;
inline constexpr int MaxStavesPerPart = 4;

// One measure as the file holds it: the element whose children are the measure's content
// (the <measure> of a partwise file, the <part> inside a timewise file's <measure>) and the
// measure element that carries its number.
struct MeasureSource {
  pugi::xml_node content;
  pugi::xml_node measure;
};

struct ReadLimits {
  int notes = 0;     // notes read so far in the whole score
  int measures = 0;  // measures read so far in the whole score
  bool tooManyNotes = false;
  bool tooManyMeasures = false;
};

// Reads the measures into `part` (id, name and program are the part list's business).
// Throws BadScore for numbers no score can mean.
void ReadMeasures(const std::vector<MeasureSource>& measures, ReadPart& part,
                  std::vector<std::string>& verseNames, DroppedItems& dropped, ReadLimits& limits);

}  // namespace quavel
