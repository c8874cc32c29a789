// Feeds arbitrary bytes to the song-file reader, then writes whatever song it made as a song file
// and as a MIDI file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "midi/BarTimeTable.h"
#include "midi/MidiFileWriter.h"
#include "model/SongFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quavel::Song song;
  quavel::NewSong(song, 1);
  quavel::DecodeSongFile(song, std::string_view(reinterpret_cast<const char*>(data), size));
  quavel::EncodeSongFile(song);
  quavel::EncodeMidiFile(song);
  quavel::BuildBarTimeTable(song);
  return 0;
}
