// The MIDI import with choices: the notes of every chunk are read as the file plays them, split
// into parts (one per channel, drums apart, a piano's two hands apart), rounded to written
// values, put onto the 16 tracks (drums on track 9, hidden in the score; two hands on two
// braced staves) and into bars with beams, clefs by range and the key found from the notes.
#pragma once

#include <string_view>
#include <vector>

#include "midi/MidiFileReader.h"
#include "midi/MidiImportOptions.h"
#include "model/EditorUi.h"
#include "model/Song.h"

namespace quavel {

// The track the drums of channel 10 go to: the export and playback send it on the General
// MIDI percussion channel.
inline constexpr int DrumTrack = 9;

// `chunks`: the bytes of every MTrk chunk of the file in order; `division` above 0. Fills the
// freshly made `song` under its lock and shows the import's messages through `ui`.
MidiImportResult ImportParts(Song& song, const std::vector<std::string_view>& chunks, int division,
                             EditorUi& ui, std::string_view fileName,
                             const MidiImportOptions& options, bool damaged);

}  // namespace quavel
