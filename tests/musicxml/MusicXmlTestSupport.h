// Helpers of the MusicXML tests: a readable dump of what an import made and the fixture paths.
#pragma once

#include <string>

#include "model/Song.h"

namespace quavel::test {

// One line per track with bars: "<index> '<name>' clef=<c> i=<instrument>[ nolabel]", then one
// line per bar: "  <n>/<d> v=<volume> t=<tempo>[ f=<flags>]: <position>+<duration>@<pitch>
// [attribute letters] ..." sorted by position and pitch, and its lyrics as
// " | <position>:<verse 1>/<verse 2>/..." (empty verses at the end left out).
std::string DumpTracks(const Song& song);

// The path of a file in tests/musicxml/fixtures.
std::string XmlFixture(const std::string& name);

}  // namespace quavel::test
