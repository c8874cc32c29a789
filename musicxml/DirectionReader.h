// Directions of a measure the song can hold: tempo (metronome marks and sound tempo) for the
// bars, dynamics marks (else sound dynamics) as the bars' volume, crescendo and diminuendo wedges
// as marks on the notes where they start.
#pragma once

#include <pugixml.hpp>

#include "musicxml/ReadScore.h"

namespace quavel {

// Reads a <direction> at `position` (64ths of the measure; its <offset> is added) into the
// measure. `divisions` per quarter note, for the offset.
void ReadDirection(pugi::xml_node direction, double position, int divisions, int staves,
                   ReadMeasure& measure);

// Reads the tempo and dynamics attributes of a <sound> element at `position`.
void ReadSound(pugi::xml_node sound, double position, ReadMeasure& measure);

}  // namespace quavel
