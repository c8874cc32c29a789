/*
 * Checks the bytes that the MIDI export produces, against hex strings written out by hand. A test
 * builds a small song with AddBar and then either encodes it into a whole file, from which
 * ChunkData and TrackEvents cut the part of interest, or looks at the event list from
 * BuildTrackEvents before it is turned into bytes. The same numbers recur throughout: 192 ticks to
 * a quarter note, so 12 to a 64th, and a key number 12 above the song's pitch. The last tests
 * export to a scratch directory and check file names, the overwrite question and failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/AtomicFile.h"
#include "midi/MidiBytes.h"
#include "midi/MidiFileWriter.h"
#include "tests/midi/MidiTestSupport.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScratchDirTest.h"
#include "tests/support/SongBuilder.h"

namespace quavel {
namespace {

using test::AddBar;
using test::Bytes;
using test::Hex;

// The data of chunk `index` (0 = the conductor track) of a written file.
std::string ChunkData(const std::string& file, int index) {
  // The header chunk takes 14 bytes: 4 of type, 4 of length and 6 of data. From there the loop
  // hops from chunk to chunk by the stored lengths. It has no end check, so the index must name a
  // chunk that the file has.
  size_t pos = 14;
  for (int i = 0;; ++i) {
    const uint32_t length = ReadBigEndian32(file, pos + 4);
    if (i == index) return file.substr(pos + 8, length);
    pos += 8 + length;
  }
}

// The bytes of a track chunk after port, name and program change.
std::string TrackEvents(const std::string& file, int index, const std::string& name) {
  const std::string data = ChunkData(file, index);
  // The three parts are the port event (00 FF 21 01 01), the 4 bytes before the name's text, and
  // the program change with its delta. The name must therefore be the track's own and plain ASCII,
  // since its size is counted in bytes. A track with a percussion instrument has no program
  // change, so this offset would cut into its first bar event.
  return data.substr(5 + 4 + name.size() + 3);
}

TEST(WriteVarLen, GroupsOfSevenBitsMostSignificantFirst) {
  // The values sit on both sides of each step in length: 127 is the last to fit one byte, 0x3FFF
  // the last to fit two. 192 is 1 * 128 + 64, hence 81 40, the delta of a quarter note seen in
  // many strings below.
  const std::pair<uint32_t, const char*> cases[] = {{0, "00"},
                                                    {127, "7F"},
                                                    {128, "81 00"},
                                                    {192, "81 40"},
                                                    {0x3FFF, "FF 7F"},
                                                    {0x4000, "81 80 00"},
                                                    {(1u << 28) - 1, "FF FF FF 7F"}};
  for (const auto& [value, hex] : cases) {
    std::string out;
    WriteVarLen(out, value);
    EXPECT_EQ(Hex(out), hex) << value;
    // Reading the bytes back must give the value and also use up exactly what was written, or the
    // reader would lose its place in a chunk.
    size_t pos = 0;
    bool ok = true;
    EXPECT_EQ(ReadVarLen(out, pos, ok), value);
    EXPECT_TRUE(ok);
    EXPECT_EQ(pos, out.size());
  }
}

TEST(MidiFileWriter, SongWithoutBarsIsHeaderAndConductorTrack) {
  Song song;
  NewSong(song, 1);
  song.info.text = Cp850String::FromUtf8("Info");
  const std::string file = EncodeMidiFile(song);
  // The expected string below has the banner's length as the fixed byte 78 (120), and
  // ConductorEvents skips 120 bytes. A banner of another length needs both changed, and the chunk
  // length 9D as well.
  ASSERT_EQ(std::string(MidiBanner).size(), 120u);
  const std::string conductor = "00 FF 02 78 " + Hex(MidiBanner) +
                                " 00 FF 02 04 49 6E 66 6F"
                                " 00 FF 58 04 04 02 18 08"
                                " 00 FF 51 03 08 2C A2"
                                " 00 FF 59 02 00 00"
                                " 00 FF 2F 00";
  // The header says format 1, one chunk and 00 C0 = 192 ticks per quarter. The chunk length 9D is
  // 157: 124 bytes for the banner event, 8 each for info text and meter, 7 for tempo, 6 for key
  // and 4 for the end of the track.
  EXPECT_EQ(Hex(file),
            "4D 54 68 64 00 00 00 06 00 01 00 01 00 C0 4D 54 72 6B 00 00 00 9D " + conductor);
}

TEST(MidiFileWriter, QuarterNoteAtTempo100) {
  Song song;
  NewSong(song, 1);
  song.tracks[0].name = Cp850String::FromUtf8("Solo");
  song.tracks[0].instrument = 40;
  AddBar(song, 0, {{0, 16, 48}}, {.volume = 90});
  const std::string file = EncodeMidiFile(song);
  // Tempo is stored as microseconds per quarter: 60000000 / 100 = 600000 = 09 27 C0. The note of
  // 16 64ths lasts 16 * 12 = 192 ticks (81 40), pitch 48 becomes key 60 (3C), and the bar's volume
  // 90 (5A) is the velocity of both note-on and note-off.
  EXPECT_EQ(Hex(ChunkData(file, 1)),
            "00 FF 21 01 01 00 FF 03 04 53 6F 6C 6F 00 C0 28 "
            "00 FF 51 03 09 27 C0 00 FF 58 04 04 02 24 08 00 90 3C 5A 81 40 80 3C 5A 00 FF 2F 00");
}

TEST(MidiFileWriter, TracksWithBarsOnlyInIndexOrderOnTheirChannels) {
  Song song;
  NewSong(song, 1);
  AddBar(song, 5, {{0, 4, 50}}, {.volume = 100});
  AddBar(song, 0, {{0, 4, 48}}, {.volume = 100});
  song.tracks[9].name = Cp850String::FromUtf8("Leer");  // no bars: no chunk
  const std::string file = EncodeMidiFile(song);
  // Bytes 10 and 11 of the header count the chunks: the conductor and the two tracks with bars.
  // Track 5 lands in chunk 2 but keeps channel 5 (C5, 95), so the channel follows the track's
  // index in the song and not the chunk's position.
  EXPECT_EQ(Hex(file.substr(10, 2)), "00 03");
  EXPECT_NE(ChunkData(file, 1).find(Bytes("00 C0 00")), std::string::npos);
  EXPECT_NE(ChunkData(file, 1).find(Bytes("00 90 3C 64")), std::string::npos);
  EXPECT_NE(ChunkData(file, 2).find(Bytes("00 C5 00")), std::string::npos);
  EXPECT_NE(ChunkData(file, 2).find(Bytes("00 95 3E 64")), std::string::npos);
}

TEST(MidiFileWriter, BarWithoutSoundingNotesStillHasItsChunk) {
  Song song;
  NewSong(song, 1);
  AddBar(song, 0, {{0, 16, 48, NoteRest}}, {.numerator = 3, .denominator = 4, .tempo = 120});
  AddBar(song, 0, {}, {.numerator = 3, .denominator = 4, .tempo = 60});
  const std::string file = EncodeMidiFile(song);
  // The rest yields no note events, but time still passes: the second bar starts after 48 64ths,
  // 576 ticks = 84 40. The end of the track follows the last event with delta 0, so the empty last
  // bar adds no time.
  EXPECT_EQ(Hex(TrackEvents(file, 1, "Spur 0")),
            "00 FF 51 03 07 A1 20 00 FF 58 04 03 02 24 08 "
            "84 40 FF 51 03 0F 42 40 00 FF 58 04 03 02 24 08 00 FF 2F 00");
}

TEST(MidiFileWriter, ArticulationsAndTrills) {
  struct Case {
    const char* name;
    N note;
    const char* events;  // after the bar's tempo and time signature events
  };
  // Lengths in ticks: legato turns 4 64ths into 5, so 60 = 3C, and with staccato added it is back
  // at 48 = 30. A trill is cut into notes of two 64ths (24 ticks = 18) that alternate between the
  // written key and the upper one. The trill of length 8 at 64th 4 thus starts at tick 48 and
  // gives four notes: 3C, 3D, 3C, 3D.
  const Case cases[] = {
      {"staccato of one 64th ends at its own start, after it",
       {0, 1, 48, NoteStaccato},
       "00 90 3C 64 00 80 3C 64"},
      {"legato lasts one 64th longer", {0, 4, 48, NoteLegato}, "00 90 3C 64 3C 80 3C 64"},
      {"staccato and legato cancel",
       {0, 4, 48, NoteLegato | NoteStaccato},
       "00 90 3C 64 30 80 3C 64"},
      {"trill shorter than 4 is silent", {0, 3, 48, NoteTrill}, ""},
      {"semitone trill",
       {4, 8, 48, NoteTrill},
       "30 90 3C 64 18 80 3C 64 00 90 3D 64 18 80 3D 64 00 90 3C 64 18 80 3C 64 00 90 3D 64 "
       "18 80 3D 64"},
      {"whole-tone trill, semitone tested first",
       {0, 4, 48, NoteWholeToneTrill},
       "00 90 3C 64 18 80 3C 64 00 90 3E 64 18 80 3E 64"},
      {"both trills: semitone",
       {0, 4, 48, NoteTrill | NoteWholeToneTrill},
       "00 90 3C 64 18 80 3C 64 00 90 3D 64 18 80 3D 64"},
  };
  for (const Case& c : cases) {
    Song song;
    NewSong(song, 1);
    AddBar(song, 0, {c.note}, {.volume = 100});
    const std::string events = Hex(TrackEvents(EncodeMidiFile(song), 1, "Spur 0"));
    const std::string header = "00 FF 51 03 09 27 C0 00 FF 58 04 04 02 24 08";
    // The silent trill has no events, and a separating space added for it would leave two in a row
    // and fail the comparison.
    const std::string body = c.events[0] ? std::string(" ") + c.events : "";
    EXPECT_EQ(events, header + body + " 00 FF 2F 00") << c.name;
  }
}

// A synthesizer's note-off ends every sound of its key: a legato note held into the next note
// of its own pitch ends just before that note starts, or it would silence it.
TEST(MidiFileWriter, LegatoIntoTheSamePitchEndsBeforeTheNextNote) {
  // Both first notes would end at tick 60 by the legato rule. With the same pitch following at
  // tick 48 the end is pulled back to 48 and written before the new start. With another pitch it
  // stays at 60, which is 0C after the second start.
  const struct {
    const char* name;
    std::vector<N> notes;
    const char* events;
  } cases[] = {
      {"into the same pitch",
       {{0, 4, 48, NoteLegato}, {4, 4, 48}},
       "00 90 3C 64 30 80 3C 64 00 90 3C 64 30 80 3C 64"},
      {"into another pitch it still overlaps",
       {{0, 4, 48, NoteLegato}, {4, 4, 50}},
       "00 90 3C 64 30 90 3E 64 0C 80 3C 64 24 80 3E 64"},
  };
  for (const auto& c : cases) {
    Song song;
    NewSong(song, 1);
    AddBar(song, 0, c.notes, {.volume = 100});
    const std::string events = Hex(TrackEvents(EncodeMidiFile(song), 1, "Spur 0"));
    EXPECT_EQ(events, "00 FF 51 03 09 27 C0 00 FF 58 04 04 02 24 08 " + std::string(c.events) +
                          " 00 FF 2F 00")
        << c.name;
  }
}

TEST(MidiFileWriter, SixteenthTrillGivesSixteenEvents) {
  Song song;
  NewSong(song, 1);
  AddBar(song, 0, {{0, 16, 48, NoteTrill}});
  const MidiEventList events = BuildTrackEvents(song, 0);
  // Two bar events, tempo and meter, come first. The 16 64ths then hold eight notes of two 64ths,
  // each with an on and an off. The eighth note is on the upper key 61 and runs from tick 168 to
  // 192.
  ASSERT_EQ(events.size(), 18u);
  EXPECT_EQ(events[2].time, 0);
  EXPECT_EQ(events[17].time, 192);
  EXPECT_EQ(events[17].kind, 0x80);
  EXPECT_EQ(events[17].data1, 61);
  EXPECT_EQ(events[15].time, 168);
  EXPECT_EQ(events[16].kind, 0x90);
  EXPECT_EQ(events[16].data1, 61);
}

TEST(MidiFileWriter, EqualTimesKeepGenerationOrder) {
  Song song;
  NewSong(song, 1);
  // A legato note whose end reaches past the next note's start, then a note ending exactly at
  // the bar line.
  AddBar(song, 0, {{0, 32, 48, NoteLegato}, {32, 32, 50}}, {.volume = 100});
  AddBar(song, 0, {{0, 8, 52}}, {.volume = 100});
  const std::string events = Hex(TrackEvents(EncodeMidiFile(song), 1, "Spur 0"));
  // The legato note ends at (32 + 1) * 12 = 396, 12 ticks after the second note starts at 384. The
  // second note ends at 768, 372 ticks later (82 74). That is also where the second bar begins,
  // and the note-off comes before that bar's tempo and meter.
  EXPECT_EQ(events,
            "00 FF 51 03 09 27 C0 00 FF 58 04 04 02 24 08 00 90 3C 64 "
            "83 00 90 3E 64 0C 80 3C 64 82 74 80 3E 64 "
            "00 FF 51 03 09 27 C0 00 FF 58 04 04 02 24 08 00 90 40 64 "
            "60 80 40 64 00 FF 2F 00");
}

// At one tick the notes that end there are silenced before the notes that start there, so a
// repeated note sounds for its whole length, and the bytes do not depend on the order in which
// a bar holds its notes (an edited song and the same song loaded from its file hold them in
// opposite orders).
TEST(MidiFileWriter, AtOneTickNotesEndBeforeNotesStartInEveryStoredOrder) {
  struct Case {
    const char* name;
    std::vector<std::vector<N>> bars;  // of track 0, notes in written order
    std::string events;                // after the program change
  };
  const std::string header = "00 FF 51 03 09 27 C0 00 FF 58 04 04 02 24 08";
  // Notes that start or end together are ordered by key, as the chord shows: 52 is listed first,
  // yet 3C precedes 40. A note of no length is the exception to ends before starts. Its off must
  // follow its own on at the same tick, or the key would be left sounding.
  const Case cases[] = {
      {"a repeated half note",
       {{{0, 32, 55}, {32, 32, 55}}},
       header + " 00 90 43 64 83 00 80 43 64 00 90 43 64 83 00 80 43 64"},
      {"a chord starts and ends key by key",
       {{{0, 16, 52}, {0, 16, 48}}},
       header + " 00 90 3C 64 00 90 40 64 81 40 80 3C 64 00 80 40 64"},
      {"over the bar line: the end, the new bar's tempo and meter, the start",
       {{{48, 16, 48}}, {{0, 16, 48}}},
       header + " 84 40 90 3C 64 81 40 80 3C 64 " + header + " 00 90 3C 64 81 40 80 3C 64"},
      {"a trill and the same key after it",
       {{{0, 4, 48, NoteTrill}, {4, 4, 48}}},
       header + " 00 90 3C 64 18 80 3C 64 00 90 3D 64 18 80 3D 64 00 90 3C 64 30 80 3C 64"},
      {"a note of no length ends right after its own start",
       {{{0, 16, 48}, {16, 0, 48}}},
       header + " 00 90 3C 64 81 40 80 3C 64 00 90 3C 64 00 80 3C 64"},
      {"a staccato note of no length ends at its start, not before",
       {{{8, 0, 48, NoteStaccato}}},
       header + " 60 90 3C 64 00 80 3C 64"},
  };
  for (const Case& c : cases) {
    for (const bool reversed : {false, true}) {
      Song song;
      NewSong(song, 1);
      // The notes are taken by value so that the second pass can reverse them without touching the
      // case. The bars themselves stay in order, since their order is the music.
      for (std::vector<N> notes : c.bars) {
        if (reversed) std::reverse(notes.begin(), notes.end());
        AddBar(song, 0, notes, {.volume = 100});
      }
      EXPECT_EQ(Hex(TrackEvents(EncodeMidiFile(song), 1, "Spur 0")), c.events + " 00 FF 2F 00")
          << c.name << (reversed ? ", notes stored the other way round" : "");
    }
  }
}

// The conductor chunk after the banner and the (empty) info text.
std::string ConductorEvents(const Song& song) {
  // Skips the banner event (4 bytes and 120 of text) and the 4 bytes of an info event without
  // text. A song with an info text would shift the result.
  return Hex(ChunkData(EncodeMidiFile(song), 0).substr(4 + 120 + 4));
}

TEST(MidiFileWriter, ConductorCarriesTheKeyAndTheFirstBarsMeterAndTempo) {
  struct Case {
    const char* name;
    int key;
    std::vector<std::pair<int, BarShape>> bars;  // (track, shape) in the order added
    const char* events;
  };
  // Keys count in fifths from C, so up to 6 the number is the count of sharps. From 7 on it is the
  // key less 12, as a signed byte: 7 - 12 = -5 = FB. In the F sharp case track 7 gets its bar
  // first, but the lowest track index with bars decides, so 6/8 at 60 from track 3 is expected.
  const Case cases[] = {
      {"no bars: 4/4 at 112 in C major",
       0,
       {},
       "00 FF 58 04 04 02 18 08 00 FF 51 03 08 2C A2 00 FF 59 02 00 00 00 FF 2F 00"},
      {"D major, 3/4 at 90",
       2,
       {{0, {.numerator = 3, .denominator = 4, .tempo = 90}}},
       "00 FF 58 04 03 02 18 08 00 FF 51 03 0A 2C 2A 00 FF 59 02 02 00 00 FF 2F 00"},
      {"F sharp major; the first bar of the first track that has bars",
       6,
       {{7, {.numerator = 2, .denominator = 2, .tempo = 200}},
        {3, {.numerator = 6, .denominator = 8, .tempo = 60}},
        {3, {.numerator = 4, .denominator = 4, .tempo = 120}}},
       "00 FF 58 04 06 03 18 08 00 FF 51 03 0F 42 40 00 FF 59 02 06 00 00 FF 2F 00"},
      {"D flat major: five flats",
       7,
       {{0, {}}},
       "00 FF 58 04 04 02 18 08 00 FF 51 03 09 27 C0 00 FF 59 02 FB 00 00 FF 2F 00"},
      {"E flat major: three flats",
       9,
       {{0, {}}},
       "00 FF 58 04 04 02 18 08 00 FF 51 03 09 27 C0 00 FF 59 02 FD 00 00 FF 2F 00"},
      {"F major: one flat",
       11,
       {{0, {}}},
       "00 FF 58 04 04 02 18 08 00 FF 51 03 09 27 C0 00 FF 59 02 FF 00 00 FF 2F 00"},
  };
  for (const Case& c : cases) {
    Song song;
    NewSong(song, 1);
    song.info.key = static_cast<int16_t>(c.key);
    for (const auto& [track, shape] : c.bars) AddBar(song, track, {}, shape);
    EXPECT_EQ(ConductorEvents(song), c.events) << c.name;
  }
}

TEST(MidiFileWriter, TextsAreWrittenAsUtf8) {
  Song song;
  NewSong(song, 1);
  song.info.text = Cp850String::FromUtf8("Grüße");
  song.tracks[0].name = Cp850String::FromUtf8("Flöte");
  AddBar(song, 0);
  const std::string file = EncodeMidiFile(song);
  // The length byte counts UTF-8 bytes, not letters: five letters take 7 bytes here and 6 in the
  // track name below. The offset 4 + 120 passes the banner event, and the 5 below passes the port
  // event.
  EXPECT_EQ(Hex(ChunkData(file, 0).substr(4 + 120, 11)), "00 FF 02 07 47 72 C3 BC C3 9F 65");
  EXPECT_EQ(Hex(ChunkData(file, 1).substr(5, 10)), "00 FF 03 06 46 6C C3 B6 74 65");
}

TEST(MidiFileWriter, RepeatedSectionSoundsTwice) {
  Song song;
  NewSong(song, 1);
  AddBar(song, 0, {{0, 8, 40}}, {.flags = BarRepeatStart});
  AddBar(song, 0, {{0, 8, 41}});
  AddBar(song, 0, {{0, 8, 42}}, {.flags = BarRepeatEnd});
  AddBar(song, 0, {{0, 8, 43}});
  std::vector<std::pair<int, int>> noteOns;  // (time in 64ths, pitch)
  std::vector<int> tempoTimes;
  for (const MidiEvent& e : BuildTrackEvents(song, 0)) {
    // Undoes the export's scaling, 12 ticks to a 64th and keys 12 above the pitch, so that the
    // expected values read like the song.
    if (e.kind == 0x90) noteOns.emplace_back(e.time / 12, e.data1 - 12);
    if (e.kind == MidiEventTempo) tempoTimes.push_back(e.time / 12);
  }
  // Bars 0 to 2 play at 0, 64 and 128 and again from 192, which moves bar 3 to 384. Tempo events
  // do not follow each playing: there is none at 64 or 128, where bars 1 and 2 first sound, nor at
  // 192, where bar 0 returns.
  const std::vector<std::pair<int, int>> expected = {{0, 40},   {64, 41},  {128, 42}, {192, 40},
                                                     {256, 41}, {320, 42}, {384, 43}};
  EXPECT_EQ(noteOns, expected);
  EXPECT_EQ(tempoTimes, (std::vector<int>{0, 256, 320, 384}));
}

TEST(MidiFileWriter, RepeatEndWithoutStartChangesNothing) {
  Song plain;
  NewSong(plain, 1);
  Song flagged;
  NewSong(flagged, 1);
  AddBar(plain, 0, {{0, 8, 40}});
  AddBar(plain, 0, {{0, 8, 41}});
  AddBar(flagged, 0, {{0, 8, 40}}, {.flags = BarRepeatEnd});
  AddBar(flagged, 0, {{0, 8, 41}});
  // Comparing whole files shows that the lone flag adds no repeated notes and leaves no other
  // trace in the bytes.
  EXPECT_EQ(EncodeMidiFile(plain), EncodeMidiFile(flagged));
}

TEST(MidiFileWriter, NoDataByteAbove127) {
  Song song;
  NewSong(song, 1);
  song.tracks[0].instrument = 170;  // a percussion entry: no program change
  // Pitch 115 gives key 127, the highest a data byte holds, and 116 would give 128, so that note
  // is left out. A trill needs its upper key as well: from 114 it uses 126 and 127, but from 115
  // it would reach 128 and the whole trill is dropped. Volume 255 is written as 127.
  AddBar(song, 0, {{0, 4, 115}, {8, 4, 116}, {16, 4, 114, NoteTrill}, {24, 4, 115, NoteTrill}},
         {.volume = 255});
  song.tracks[1].instrument = 127;
  AddBar(song, 1, {}, {.volume = 128});
  const std::string file = EncodeMidiFile(song);
  const std::string track0 = ChunkData(file, 1);
  // The 15 bytes skipped are the port event (5) and the name event (4 + 6). With no program change
  // the bar's tempo follows at once, whereas track 1 has its program change at this offset.
  EXPECT_EQ(Hex(track0.substr(15)),
            "00 FF 51 03 09 27 C0 00 FF 58 04 04 02 24 08 "
            "00 90 7F 7F 30 80 7F 7F 81 10 90 7E 7F 18 80 7E 7F 00 90 7F 7F 18 80 7F 7F "
            "00 FF 2F 00");
  EXPECT_EQ(Hex(ChunkData(file, 2).substr(15, 3)), "00 C1 7F");
}

TEST(MidiFileWriter, NoteBeforeTheSongStartSoundsAtTheStart) {
  Song song;
  NewSong(song, 1);
  AddBar(song, 0, {{-4, 8, 48}});
  const MidiEventList events = BuildTrackEvents(song, 0);
  ASSERT_EQ(events.size(), 4u);
  // The start moves from -4 to 0 but the end stays where it was written, at 64th 4 = tick 48, so
  // the note is shortened rather than shifted.
  EXPECT_EQ(events[2].time, 0);
  EXPECT_EQ(events[3].time, 48);
}

TEST(MidiFileWriter, DenominatorsAsPowersOfTwo) {
  Song song;
  NewSong(song, 1);
  for (int d : {1, 2, 8, 16, 32, 64}) AddBar(song, 0, {}, {1, d});
  std::string exponents;
  for (const MidiEvent& e : BuildTrackEvents(song, 0)) {
    if (e.kind == MidiEventTimeSignature) exponents += std::to_string(e.data2) + " ";
  }
  // Events carry the denominator itself, and the power of two appears when the bytes are written:
  // 8 becomes 3, 64 becomes 6.
  EXPECT_EQ(exponents, "1 2 8 16 32 64 ");
  const std::string data = ChunkData(EncodeMidiFile(song), 1);
  std::string written;
  for (size_t p = data.find("\xFF\x58\x04"); p != std::string::npos;
       p = data.find("\xFF\x58\x04", p + 1)) {
    // After the three bytes searched for come the numerator at p + 3 and the exponent at p + 4.
    written += std::to_string(data[p + 4]) + " ";
  }
  EXPECT_EQ(written, "0 1 3 4 5 6 ");
}

class MidiExport : public test::ScratchDirTest {
 protected:
  void SetUp() override {
    // Overriding SetUp replaces the base version, so the scratch directory's own preparation has
    // to be called here.
    ScratchDirTest::SetUp();
    NewSong(song_, 1);
    AddBar(song_, 0, {{0, 16, 48}});
  }

  Song song_;
  test::RecordingUi ui_;
};

TEST_F(MidiExport, NameWithoutDotGetsMidAndFileHoldsTheEncodedBytes) {
  // The name is a variable because the export changes it: the caller learns the file's final name
  // from it.
  std::string name = P("lied");
  EXPECT_EQ(ExportMidiFile(song_, name, ui_), MidiExportResult::Written);
  EXPECT_EQ(name, P("lied.MID"));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(name, bytes));
  EXPECT_EQ(bytes, EncodeMidiFile(song_));
  EXPECT_TRUE(ui_.questions.empty());
  // A name that already has a dot must come back unchanged, without a second extension.
  std::string dotted = P("lied.mid");
  ExportMidiFile(song_, dotted, ui_);
  EXPECT_EQ(dotted, P("lied.mid"));
}

TEST_F(MidiExport, ExistingFileIsReplacedOnlyAfterYes) {
  std::string name = P("alt.mid");
  // The temporary stream closes at the end of the statement, so the old content is on disk before
  // the export looks for the file.
  std::ofstream(name) << "alt";
  ui_.defaultAnswer = false;
  EXPECT_EQ(ExportMidiFile(song_, name, ui_), MidiExportResult::Declined);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(name, bytes));
  EXPECT_EQ(bytes, "alt");
  // The refusal came after exactly one question, and its title and text are compared as a pair.
  // The same call with the answer yes then replaces the content.
  ASSERT_EQ(ui_.questions.size(), 1u);
  const std::pair<std::string, std::string> asked = {MsgExportTitle, MsgExportOverwrite};
  EXPECT_EQ(ui_.questions[0], asked);
  ui_.defaultAnswer = true;
  EXPECT_EQ(ExportMidiFile(song_, name, ui_), MidiExportResult::Written);
  ASSERT_TRUE(ReadWholeFile(name, bytes));
  EXPECT_EQ(bytes, EncodeMidiFile(song_));
}

TEST_F(MidiExport, FailedWriteIsReportedAndLeavesNoFile) {
  // The directory in this path was never created, so the file cannot be opened for writing. The
  // name has its extension already, so the path checked at the end is the one the export tried.
  std::string name = P("fehlt/lied.mid");
  EXPECT_EQ(ExportMidiFile(song_, name, ui_), MidiExportResult::Failed);
  EXPECT_EQ(ui_.messages, std::vector<std::string>{MsgExportFailed});
  EXPECT_FALSE(std::filesystem::exists(name));
}

}  // namespace
}  // namespace quavel
