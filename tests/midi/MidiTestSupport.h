// Helpers of the MIDI tests: hex text of bytes, a readable dump of the notes a song holds and
// the paths of the fixture files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/Song.h"

namespace quavel::test {

// "4D 54 68 64" for "MThd".
std::string Hex(std::string_view bytes);
// The bytes of a hex text; blanks are ignored.
std::string Bytes(std::string_view hex);

// A Standard MIDI File with the given header values and one MTrk chunk per hex text of event
// data; `announced` < 0 announces as many chunks as there are.
std::string SmfFile(int division, const std::vector<std::string>& chunks, int announced = -1,
                    int format = 1);

// One line per track with bars: "0 'name' i=<instrument>", then one line per bar:
// "  <numerator>/<denominator> <length>: <position>+<duration>@<pitch> ..." in list order, or
// sorted by position and pitch (song files give the lists back reversed).
std::string DumpSong(const Song& song, bool sortNotes = false);

// The path of a file in the fixture folder.
std::string Fixture(const std::string& name);

}  // namespace quavel::test
