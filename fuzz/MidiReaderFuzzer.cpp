// Feeds arbitrary bytes to the MIDI reader, plain and with the import dialog's first choices
// (rounding, parts, hands, key), then writes the songs it made back out as MIDI files and builds
// the play dialog's bar table from them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "midi/BarTimeTable.h"
#include "midi/MidiFileReader.h"
#include "midi/MidiFileWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quavel::Song song;
  quavel::NewSong(song, 1);
  quavel::SilentUi ui;
  quavel::DecodeMidiFile(song, std::string_view(reinterpret_cast<const char*>(data), size), ui);
  const std::string bytes = quavel::EncodeMidiFile(song);
  quavel::BuildBarTimeTable(song);
  // What the writer makes the reader takes without complaint.
  quavel::Song again;
  quavel::NewSong(again, 2);
  const quavel::MidiImportResult result = quavel::DecodeMidiFile(again, bytes, ui);
  if (result.status != quavel::MidiImportStatus::Imported || result.damaged) __builtin_trap();

  quavel::Song chosen;
  quavel::NewSong(chosen, 3);
  quavel::DecodeMidiFile(chosen, std::string_view(reinterpret_cast<const char*>(data), size), ui,
                         {}, quavel::MidiImportOptions{});
  quavel::BuildBarTimeTable(chosen);
  quavel::Song chosenAgain;
  quavel::NewSong(chosenAgain, 4);
  if (quavel::DecodeMidiFile(chosenAgain, quavel::EncodeMidiFile(chosen), ui).damaged)
    __builtin_trap();
  return 0;
}
