#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "midi/MidiEventCursor.h"
#include "tests/midi/MidiTestSupport.h"

namespace quavel {
namespace {

using test::Bytes;
using test::SmfFile;

// "tick chunk status data1 data2 body-size" per event, in the order the cursor gives them.
std::vector<std::string> Walk(const std::string& file) {
  MidiEventCursor cursor(file);
  std::vector<std::string> lines;
  MidiFileEvent event;
  while (cursor.Next(event)) {
    char line[64];
    std::snprintf(line, sizeof line, "%llu %d %02X %d %d %zu",
                  static_cast<unsigned long long>(event.tick), event.chunk, event.status,
                  event.data1, event.data2, event.body.size());
    lines.push_back(line);
  }
  return lines;
}

TEST(MidiEventCursor, MergesTheChunksInTimeOrderWithRunningStatus) {
  const std::string file =
      SmfFile(192, {
                       // A tempo, a note-on, its note-off 384 ticks later on running status.
                       "00 FF 51 03 07 A1 20  00 90 3C 64  83 00 3C 00  00 FF 2F 00",
                       // A program change; notes 96 ticks apart, the second on running status;
                       // a SysEx; the chunk ends before the first one.
                       "00 C1 05  60 91 40 50  60 40 00  48 F0 03 7E 7F F7  00 FF 2F 00",
                   });
  EXPECT_EQ(Walk(file), (std::vector<std::string>{
                            "0 0 FF 81 0 3",    // the tempo (meta type 0x51)
                            "0 0 90 60 100 0",  // chunk 0 before chunk 1 at the same tick
                            "0 1 C1 5 0 0",     //
                            "96 1 91 64 80 0",  //
                            "192 1 91 64 0 0",  // running status
                            "264 1 F0 0 0 3",   // SysEx with its three bytes
                            "264 1 FF 47 0 0",  // chunk 1 ends
                            "384 0 90 60 0 0",  // running status after a long delta time
                            "384 0 FF 47 0 0",  // chunk 0 ends: the music's end
                        }));
}

TEST(MidiEventCursor, PassesOverWhatMakesNoEventAndStopsAtDamage) {
  struct Case {
    const char* name;
    std::string file;
    bool valid;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"not a MIDI file", Bytes("52 49 46 46 00 00 00 00 57 41 56 45 00 00"), false, {}},
      {"no time division", SmfFile(0, {"00 90 3C 64"}), false, {}},
      {"SMPTE frames", SmfFile(-(25 << 8) + 40, {"00 90 3C 64"}), false, {}},
      // A data byte before any status is passed over; the next byte is a delta time again.
      {"stray data byte", SmfFile(96, {"00 3C 00 C0 05"}), true, {"0 0 C0 5 0 0"}},
      // An event that runs past the end of its chunk ends the chunk.
      {"cut event", SmfFile(96, {"00 90 3C 64  10 90 3C"}), true, {"0 0 90 60 100 0"}},
      {"cut meta event", SmfFile(96, {"00 90 3C 64  10 FF 01 09 41"}), true, {"0 0 90 60 100 0"}},
      // Only the chunks the header announces are played.
      {"announced chunks",
       SmfFile(96, {"00 90 3C 64", "00 91 3E 64"}, 1),
       true,
       {"0 0 90 60 100 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MidiEventCursor(c.file).valid(), c.valid);
    EXPECT_EQ(Walk(c.file), c.events);
  }
}

TEST(MidiEventCursor, TellsTempoChangesApart) {
  const std::string file = SmfFile(96, {"00 FF 51 03 03 D0 90  00 FF 01 03 41 42 43  00 B0 51 03"});
  MidiEventCursor cursor(file);
  MidiFileEvent event;
  ASSERT_TRUE(cursor.Next(event));
  EXPECT_EQ(TempoChange(event), 250000u);
  ASSERT_TRUE(cursor.Next(event));
  EXPECT_EQ(TempoChange(event), std::nullopt);  // a text event
  ASSERT_TRUE(cursor.Next(event));
  EXPECT_EQ(TempoChange(event), std::nullopt);  // a controller 0x51 of value 3
  EXPECT_FALSE(cursor.Next(event));
}

}  // namespace
}  // namespace quavel
