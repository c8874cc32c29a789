// Beams for imported bars: eighths and shorter notes that follow each other within a beat are
// joined, as a user would join them with "b": by quarter notes in 2/4, 3/4 and 4/4, by dotted
// quarters in 6/8, 9/8 and 12/8; never across a rest or a beat.
#pragma once

#include <memory>
#include <vector>

#include "model/SongRecords.h"

namespace quavel {

void SetBeamsByMetre(std::vector<std::unique_ptr<Bar>>& bars);

}  // namespace quavel
