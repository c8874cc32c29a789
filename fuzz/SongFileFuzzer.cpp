// Feeds arbitrary bytes to the song-file reader, then writes whatever song it made as a song file
// and as a MIDI file. The song file written must read back whole, and stay the same over another
// read and write: reading links each list's records at its head, so every read reverses the
// stored orders and the bytes come back after two rounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "midi/BarTimeTable.h"
#include "midi/MidiFileWriter.h"
#include "model/SongFile.h"

namespace {

// The song read from `bytes` written again; traps when it does not read whole.
std::string ReadAndWrite(const std::string& bytes, int number) {
  quavel::Song song;
  quavel::NewSong(song, number);
  if (!quavel::DecodeSongFile(song, bytes).ok) __builtin_trap();
  return quavel::EncodeSongFile(song);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quavel::Song song;
  quavel::NewSong(song, 1);
  quavel::DecodeSongFile(song, std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string bytes = quavel::EncodeSongFile(song);
  quavel::EncodeMidiFile(song);
  quavel::BuildBarTimeTable(song);
  if (ReadAndWrite(ReadAndWrite(bytes, 2), 3) != bytes) __builtin_trap();
  return 0;
}
