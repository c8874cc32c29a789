// What an import gives each bar and track besides the notes: the tempo in force at the bar's
// start, the volume from the velocities of its notes, and the instrument from a program change
// when no instrument-name text names one.
#include <gtest/gtest.h>

#include "midi/ImportedTempo.h"
#include "midi/MidiFileReader.h"
#include "midi/MidiFileWriter.h"
#include "tests/midi/MidiTestSupport.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/SongBuilder.h"

namespace quavel {
namespace {

using test::AddBar;
using test::SmfFile;

// Runs an import while it is constructed: a new song is filled from the bytes, and the tests then
// read `song`. `ui` stands in for the window the import reports to.
struct Imported {
  Song song;
  test::RecordingUi ui;
  // Callers pass temporaries that end with the declaration, so no member may keep a view of
  // `bytes`.
  explicit Imported(std::string_view bytes) {
    NewSong(song, 1);
    DecodeMidiFile(song, bytes, ui);
  }
  // One volume per bar, in bar order. The track index is not checked, so it must be a valid one.
  std::vector<int> volumes(int track) const {
    std::vector<int> out;
    for (const auto& bar : song.tracks[track].bars) out.push_back(bar->volume);
    return out;
  }
};

// At 192 ticks per quarter a 4/4 bar is 768 ticks (VLQ 86 00), a quarter 192 (81 40).
const std::string kBar = "86 00";

// A chunk with a quarter note of key 60 at the start of each of `bars` bars.
std::string NoteEveryBar(int bars) {
  std::string hex;
  // Each round covers 192 ticks of note. With the 576 ticks (84 40) before the next one, the notes
  // start at 0, 768, 1536 and so on, each on a bar line.
  for (int i = 0; i < bars; ++i) {
    hex += i == 0 ? "00" : "84 40";  // the rest of the bar before: 768 - 192 ticks
    hex += " 90 3C 40 81 40 80 3C 40 ";
  }
  return hex;
}

// A tempo event of `micros` microseconds per quarter after `delta` (hex VLQ).
std::string Tempo(const std::string& delta, uint32_t micros) {
  char hex[40];
  // The event declares three data bytes, so `micros` must stay below 2^24; a larger value would
  // print a longer first byte and break the chunk.
  std::snprintf(hex, sizeof hex, "%s FF 51 03 %02X %02X %02X ", delta.c_str(), micros >> 16,
                (micros >> 8) & 0xFF, micros & 0xFF);
  return hex;
}

TEST(ImportedBarValues, EachBarTakesTheTempoInForceAtItsStart) {
  struct Case {
    const char* what;
    std::vector<std::string> chunks;
    std::vector<int> tempos;
  };
  // Four bars of notes, hence four tempos in each expected list.
  const std::string notes = NoteEveryBar(4);
  // Bars count from 0. The delta 8C 00 is 12 × 128 = 1536 ticks, the start of bar 2; 87 00 is 896,
  // 128 ticks into bar 1, so that bar keeps its old tempo. Results are held to 11 to 255: 6000000
  // microseconds would be 10 beats per minute and 200000 would be 300.
  const Case cases[] = {
      {"no tempo event: MIDI's 120", {notes}, {120, 120, 120, 120}},
      {"one tempo at the start", {Tempo("00", 600000), notes}, {100, 100, 100, 100}},
      {"a change at the start of bar 2",
       {Tempo("00", 600000) + Tempo("8C 00", 428571), notes},
       {100, 100, 140, 140}},
      {"a change inside bar 1 counts from bar 2 on",
       {Tempo("00", 600000) + Tempo("87 00", 1000000), notes},
       {100, 100, 60, 60}},
      {"changes in the notes' own chunk",
       {Tempo("00", 500000) + "00 " + notes.substr(3)},
       {120, 120, 120, 120}},
      {"a chunk after the notes",
       {notes, Tempo("00", 400000) + Tempo("92 00", 750000)},
       {150, 150, 150, 80}},
      {"at one time the change met last wins",
       {Tempo("00", 600000), notes, Tempo("00", 500000)},
       {120, 120, 120, 120}},
      {"slower than a bar holds, then faster",
       {Tempo("00", 6000000) + Tempo("86 00", 200000), notes},
       {11, 255, 255, 255}},
      {"a tempo of 0 is passed over",
       {Tempo("00", 600000) + Tempo("86 00", 0), notes},
       {100, 100, 100, 100}},
  };
  for (const Case& c : cases) {
    Imported in(SmfFile(192, c.chunks));
    // The notes may stand in any chunk, so the test looks for the first track with bars instead of
    // assuming its number.
    int track = 0;
    while (track < TrackCount && in.song.tracks[track].bars.empty()) ++track;
    ASSERT_LT(track, TrackCount) << c.what;
    EXPECT_EQ(test::Tempos(in.song.tracks[track]), c.tempos) << c.what;
  }
  // 60000000 / 545454 is just over 110. A tempo of 0 gives 0 instead of a division by zero.
  EXPECT_EQ(BeatsPerMinute(545454), 110);
  EXPECT_EQ(BeatsPerMinute(0), 0);
}

TEST(ImportedBarValues, TempoChangesComeBackThroughOurExport) {
  Song original;
  NewSong(original, 1);
  // Includes 11 and 255, the ends of the range an import gives.
  const int tempos[] = {60, 100, 137, 255, 11, 110, 208};
  for (int tempo : tempos) {
    AddBar(original, 0, {{0, 16, 48}}, {.tempo = tempo});
    AddBar(original, 3, {{8, 8, 60}}, {.tempo = tempo});
  }
  Imported in(EncodeMidiFile(original));
  const std::vector<int> expected(std::begin(tempos), std::end(tempos));
  // The filled tracks 0 and 3 come back side by side as 0 and 1.
  EXPECT_EQ(test::Tempos(in.song.tracks[0]), expected);
  EXPECT_EQ(test::Tempos(in.song.tracks[1]), expected);
}

TEST(ImportedBarValues, VolumeIsTheMeanVelocityOfTheNotesStartingInTheBar) {
  struct Case {
    const char* what;
    std::string chunk;
    std::vector<int> volumes;
  };
  // Velocities are hex: the chord's 64 and 33 are 100 and 51, mean 75.5, rounded up to 76. Under
  // running status 16, 32 and 49 give 32; counting the note-offs of velocity 0 as notes would
  // halve that.
  const Case cases[] = {
      {"one note", "00 90 3C 64 81 40 80 3C 00", {100}},
      {"a chord, rounded", "00 90 3C 64 00 90 40 33 81 40 80 3C 00 00 80 40 00", {76}},
      {"running status and note-offs of velocity 0",
       "00 90 3C 10 60 3C 00 00 3E 20 60 3E 00 00 40 31 60 40 00",
       {32}},
      {"empty bars keep the volume before, the first ones take the first bar's",
       "86 00 90 3C 50 81 40 80 3C 00 90 40 90 3C 70 81 40 80 3C 00",
       {80, 80, 80, 80, 112}},
      {"a note held into the next bar counts only where it starts",
       "00 90 3C 7F 8C 00 80 3C 00 00 90 3E 01 81 40 80 3E 00",
       {127, 127, 1}},
  };
  for (const Case& c : cases) {
    Imported in(SmfFile(192, {c.chunk}));
    EXPECT_EQ(in.volumes(0), c.volumes) << c.what;
  }
}

TEST(ImportedBarValues, ProgramChangeGivesTheInstrumentWhenNoNameMatched) {
  struct Case {
    const char* what;
    std::string events;
    int instrument;
  };
  const std::string note = "00 90 3C 40 0C 80 3C 40";
  // Programs are hex too: 28 is 40 and 49 is 73. The two name texts differ only in the case of
  // their first letter, so case counts in the match. The last case sets its program on channel 3
  // but plays on channel 0, and the program still counts.
  const Case cases[] = {
      {"no program change", note, 0},
      {"a program change", "00 C0 06 " + note, 6},
      {"the first of two", "00 C0 28 " + note + " 00 C0 49 " + note, 40},
      {"after the notes", note + " 00 C0 49 " + note, 73},
      {"an instrument name wins", "00 FF 04 06 56 69 6F 6C 69 6E 00 C0 06 " + note, 40},
      {"a name that matches nothing does not", "00 FF 04 06 76 69 6F 6C 69 6E 00 C0 06 " + note, 6},
      {"drum channel programs name kits, not instruments", "00 C9 19 " + note, 0},
      {"under running status", "00 C3 06 00 90 3C 40 0C 3C 00", 6},
  };
  for (const Case& c : cases) {
    Imported in(SmfFile(192, {c.events}));
    EXPECT_EQ(in.song.tracks[0].instrument, c.instrument) << c.what;
  }
}

}  // namespace
}  // namespace quavel
