// The MusicXML import: a ".musicxml" or ".xml" score, or a compressed ".mxl" one, becomes a
// freshly made song: parts become tracks (a part of several staves one track per staff, joined
// by a brace), measures bars, with notes, rests, ties, triplets, marks, lyrics, clefs, the key,
// tempo and volume per bar, titles and part groups as brackets. What a song cannot hold is
// named in one message. Runs on the caller's thread and holds the song's lock while it fills
// the song. Any input is safe: a file the import cannot use is refused with a German reason.
#pragma once

#include <string>
#include <string_view>

#include "model/EditorUi.h"
#include "model/Song.h"

namespace quavel {

struct MusicXmlImportResult {
  bool imported = false;
  std::string message;  // German reason when not imported (UTF-8)
  int noteCount = 0;
};

// True for a name ending in ".musicxml", ".xml" or ".mxl" in any letter case.
bool HasMusicXmlExtension(const std::string& path);

// Imports the bytes of a file; `fileName` gives the title when the score names none.
// Information (parts left out, what was dropped) goes to `ui`.
MusicXmlImportResult DecodeMusicXml(Song& song, std::string bytes, EditorUi& ui,
                                    std::string_view fileName = {});

// Checks the name, reads the file and imports it.
MusicXmlImportResult ImportMusicXmlFile(Song& song, const std::string& path, EditorUi& ui);

}  // namespace quavel
