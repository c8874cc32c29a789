// The import with choices, from the file to the tracks: channels and drums onto tracks, the
// two hands of a piano onto braced staves, the key found from the notes, notes tied over bar
// lines, lyrics and tempo carried along, and played files that come back as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "base/AtomicFile.h"
#include "midi/ImportedLook.h"
#include "midi/MidiFileReader.h"
#include "midi/MidiFileWriter.h"
#include "midi/PartImport.h"
#include "tests/midi/MidiTestSupport.h"
#include "tests/midi/SmfBuilder.h"
#include "tests/support/RecordingUi.h"

namespace quavel {
namespace {

using test::ChunkBuilder;
using test::SmfOf;

constexpr int kQuarter = 192;  // ticks of the test files
// 12 ticks, with no remainder, so every position given in 64ths falls on a whole tick; a 4/4 bar
// is 64 of them, or 768 ticks.
constexpr int k64th = kQuarter / 16;

// Imports a file held in memory, with the default choices unless a test passes others. track()
// refers into the song held here, so the object has to outlive what it returns.
struct Imported {
  Song song;
  test::RecordingUi ui;
  MidiImportResult result;
  Imported(const std::string& bytes, const MidiImportOptions& options = {},
           std::string_view name = {}) {
    NewSong(song, 1);
    result = DecodeMidiFile(song, bytes, ui, name, options);
  }
  const Track& track(int t) const { return song.tracks[t]; }
  std::string name(int t) const { return song.tracks[t].name.ToUtf8(); }
};

// Four quarter notes of one key on a channel, from bar `bar` on.
ChunkBuilder& Quarters(ChunkBuilder& chunk, int channel, int key, int bar = 0) {
  // Counts four quarters to the bar, so it fits 4/4 only: bar 2 starts at (2 * 4 + 0) * 192 = 1536
  // ticks.
  for (int i = 0; i < 4; ++i) chunk.Note((bar * 4 + i) * kQuarter, channel, key, kQuarter);
  return chunk;
}

// The same bytes, one format 0 chunk with three channels, are imported under three sets of
// options, so each difference comes from the options. Channels count from 0 in the file and from 1
// in the names: channel 9 becomes "Kanal 10".
TEST(PartImport, ChannelsAndDrumsGoOntoTracksAsChosen) {
  ChunkBuilder band;
  band.Name("Band").Program(0, 0, 40).Program(0, 1, 32);
  Quarters(band, 0, 72);
  Quarters(band, 1, 40);
  Quarters(band, 9, 36);
  const std::string file = SmfOf(kQuarter, {band}, 0);
  MidiImportOptions noChannels, noDrums;
  noChannels.channels = false;
  noDrums.drums = false;
  struct Case {
    const char* what;
    MidiImportOptions options;
    std::vector<std::tuple<int, std::string, int, bool>> tracks;  // track, name, instrument, shown
  } cases[] = {
      {"one track per channel, drums hidden on track 9",
       {},
       {{0, "Band, Kanal 1", 40, true},
        {1, "Band, Kanal 2", 32, true},
        {9, "Schlagzeug", 0, false}}},
      {"channels together, drums apart",
       noChannels,
       {{0, "Band", 40, true}, {9, "Schlagzeug", 0, false}}},
      {"drums as a channel like any other",
       noDrums,
       {{0, "Band, Kanal 1", 40, true},
        {1, "Band, Kanal 2", 32, true},
        {2, "Band, Kanal 10", 0, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Imported in(file, c.options);
    int withBars = 0;
    // Adds 1 per track with bars. Together with the checks below, this shows that no part landed
    // on a track the case does not list.
    for (int t = 0; t < TrackCount; ++t) withBars += in.track(t).barCount() > 0;
    EXPECT_EQ(withBars, static_cast<int>(c.tracks.size()));
    for (const auto& [t, name, instrument, shown] : c.tracks) {
      EXPECT_EQ(in.name(t), name) << t;
      EXPECT_EQ(in.track(t).instrument, instrument) << t;
      EXPECT_EQ(in.track(t).visible != 0, shown) << t;
      EXPECT_GT(in.track(t).barCount(), 0) << t;
    }
    ASSERT_EQ(in.result.parts.size(), c.tracks.size());
    for (const ImportedPartInfo& part : in.result.parts) {
      // With drums off, the drum channel takes the next free track, 2, and stays visible, so no
      // part is hidden in that case.
      EXPECT_EQ(part.hidden, part.track == DrumTrack && c.options.drums) << part.name;
      if (part.hidden) {
        EXPECT_EQ(part.instrument, "Schlagzeug");
      }
    }
    EXPECT_TRUE(in.ui.messages.empty());
  }
}

// The channel is added only where the instrument name alone would be ambiguous: channels 0 and 1
// share program 40, while program 73 occurs once and stays plain "Flute".
TEST(PartImport, PartsOfAnUnnamedChunkAreNamedByInstrument) {
  ChunkBuilder chunk;
  chunk.Program(0, 0, 40).Program(0, 1, 40).Program(0, 2, 73);
  Quarters(chunk, 0, 72);
  Quarters(chunk, 1, 67);
  Quarters(chunk, 2, 84);
  Quarters(chunk, 3, 60);
  Imported in(SmfOf(kQuarter, {chunk}, 0));
  EXPECT_EQ(in.name(0), "Violin, Kanal 1");
  EXPECT_EQ(in.name(1), "Violin, Kanal 2");
  EXPECT_EQ(in.name(2), "Flute");
  EXPECT_EQ(in.name(3), "Acoustic grand piano");  // no program change: the first program
}

// Two chunks with channels 0 to 8 make 18 parts for 16 tracks. Tracks fill in file order, so the
// last two parts of B are left over, and both must be named in a single message.
TEST(PartImport, PartsBeyondSixteenTracksAreNamedInOneMessage) {
  ChunkBuilder a, b;
  a.Name("A");
  b.Name("B");
  for (int c = 0; c < 9; ++c) {
    if (c == 9) continue;
    Quarters(a, c, 60 + c);
    Quarters(b, c, 70 + c);
  }
  Imported in(SmfOf(kQuarter, {a, b}));
  ASSERT_EQ(in.ui.messages.size(), 1u);
  EXPECT_EQ(in.ui.messages[0],
            "Die MIDI-Datei enthält mehr Stimmen, als 16 Spuren fassen. Nicht importiert "
            "wurden:\nB, Kanal 8\nB, Kanal 9");
  // A takes tracks 0 to 8, so track 15 holds the seventh part of B.
  EXPECT_EQ(in.name(15), "B, Kanal 7");
  ASSERT_EQ(in.result.parts.size(), 18u);
  // A part without a track stays in the result with track -1 and its note count, so a caller can
  // still list it.
  EXPECT_EQ(in.result.parts[17].track, -1);
  EXPECT_EQ(in.result.parts[17].notes, 4);
}

TEST(PartImport, NotesOverABarLineAreTied) {
  ChunkBuilder chunk;
  // The first note runs from 32 to 32 + 80 = 112, past the bar line at 64: 32 are written in the
  // first bar and 48 in the second. The other note starts at 112, which is position 48 of the
  // second bar.
  chunk.Note(32 * k64th, 0, 72, 80 * k64th).Note(112 * k64th, 0, 74, 16 * k64th);
  Imported in(SmfOf(kQuarter, {chunk}));
  EXPECT_EQ(test::DumpSong(in.song, true),
            "0 'Spur 0' i=0\n"
            "  4/4 64: 32+32@60\n"
            "  4/4 64: 0+48@60 48+16@62\n");
  const Bar& first = *in.track(0).bars[0];
  // The tie is marked on the piece that is continued; the last piece carries no mark.
  EXPECT_EQ(first.notes[0].attributes & NoteLegato, NoteLegato);
  EXPECT_EQ(in.track(0).bars[1]->notes[0].attributes & NoteLegato, 0);
  // Counts the notes of the file, not the written pieces, of which there are three.
  EXPECT_EQ(in.result.noteCount, 2);
}

TEST(PartImport, LyricsAndTempoComeAlong) {
  ChunkBuilder chunk;
  chunk.Name("Lied").Program(0, 1, 33);
  chunk.Meta(0, 0x51, std::string("\x07\xA1\x20", 3));             // 120 per minute
  // Eight quarters are two bars, so this tempo belongs to bar index 2. Only the part on channel 1
  // reaches that far; the other ends after its first bar.
  chunk.Meta(8 * kQuarter, 0x51, std::string("\x0F\x42\x40", 3));  // 60 per minute
  const char* syllables[] = {"Hal", "lo ", "du ", "da "};
  // The syllables start with the notes of channel 0, while channel 1 is silent until bar 2. A
  // trailing blank ends a word; "Hal" has none, so it is expected with a hyphen.
  for (int i = 0; i < 4; ++i) chunk.Meta(i * kQuarter, 0x05, syllables[i]);
  Quarters(chunk, 0, 72);
  Quarters(chunk, 1, 48, 2);
  Imported in(SmfOf(kQuarter, {chunk}));
  ASSERT_EQ(in.track(0).barCount(), 1);
  ASSERT_EQ(in.track(1).barCount(), 3);
  std::vector<std::string> sung;
  for (const LyricEntry& e : ListOrder(in.track(0).bars[0]->lyrics))
    sung.push_back(e.verses[0].ToUtf8());
  // Sorted because the order of the lyric list does not matter here; the capital puts "Hal-"
  // first.
  std::sort(sung.begin(), sung.end());
  EXPECT_EQ(sung, (std::vector<std::string>{"Hal-", "da", "du", "lo"}));
  EXPECT_EQ(in.track(1).bars[0]->tempo, 120);
  EXPECT_EQ(in.track(1).bars[2]->tempo, 60);
  EXPECT_EQ(in.track(1).instrument, 33);
}

TEST(PartImport, TwoHandsGoOntoBracedStaves) {
  ChunkBuilder piano;
  piano.Name("Klavier");
  // Four bars in which the lower notes stay at 48 and 55 and the melody at 76 to 79, a wide gap
  // between the hands. Without a program change the part counts as a piano.
  for (int beat = 0; beat < 16; ++beat) {
    piano.Note(beat * kQuarter, 0, 76 + (beat % 4), kQuarter);  // melody above c''
    piano.Note(beat * kQuarter, 0, 48, kQuarter);               // a low chord
    piano.Note(beat * kQuarter, 0, 55, kQuarter);
  }
  Imported in(SmfOf(kQuarter, {piano}));
  EXPECT_EQ(in.name(0), "Klavier");
  EXPECT_EQ(in.name(1), "Klavier (l. H.)");
  EXPECT_EQ(in.track(0).clef, ClefTreble);
  EXPECT_EQ(in.track(1).clef, ClefBass);
  // The left hand's staff shows no label of its own; the brace checked below joins it to the staff
  // above.
  EXPECT_EQ(in.track(1).showLabel, 0);
  ASSERT_EQ(in.song.settings.brackets.size(), 1u);
  EXPECT_EQ(in.song.settings.brackets[0].firstStaff, 0);
  EXPECT_EQ(in.song.settings.brackets[0].lastStaff, 1);
  EXPECT_EQ(in.song.settings.brackets[0].isBrace, 1);

  MidiImportOptions oneStaff;
  oneStaff.twoHands = false;
  Imported together(SmfOf(kQuarter, {piano}), oneStaff);
  EXPECT_EQ(together.track(1).barCount(), 0);
  EXPECT_TRUE(together.song.settings.brackets.empty());

  // The same notes on a guitar are one player's: one staff.
  ChunkBuilder guitar = piano;
  // The program is the only difference from the piano chunk, so this shows that the split depends
  // on the instrument and not just on the gap between the notes.
  guitar.Program(0, 0, 25);
  Imported strummed(SmfOf(kQuarter, {guitar}));
  EXPECT_EQ(strummed.track(1).barCount(), 0);
  EXPECT_TRUE(strummed.song.settings.brackets.empty());
}

// The notes are those of D major while the signature says F major, so 11 can only come from the
// signature and 2 only from the notes. Two sharps are stored as 2 and one flat as 12 - 1 = 11, not
// as -1.
TEST(PartImport, KeyFromTheNotesUnlessTheFileNamesOne) {
  ChunkBuilder tune;
  const int dMajor[] = {62, 66, 69, 74, 64, 67, 71, 73, 74, 69, 66, 62, 57, 61, 64, 62};
  for (int i = 0; i < 16; ++i) tune.Note(i * kQuarter, 0, dMajor[i], kQuarter);
  ChunkBuilder signature = tune;
  // The length has to be given: the second byte is zero and would otherwise end the string.
  signature.Meta(0, 0x59, std::string("\xFF\x00", 2));  // one flat: F major
  MidiImportOptions noKey;
  noKey.findKey = false;
  const struct {
    const char* what;
    // Refers to the builders above, which outlive the table.
    const ChunkBuilder& chunk;
    MidiImportOptions options;
    int key;
  } cases[] = {
      {"found from the notes", tune, {}, 2},
      {"the file's key signature holds", signature, {}, 11},
      {"not looked for", tune, noKey, 0},
  };
  for (const auto& c : cases) {
    Imported in(SmfOf(kQuarter, {c.chunk}), c.options);
    EXPECT_EQ(in.song.info.key, c.key) << c.what;
  }
}

// Every note of a song as (bar, position, duration, pitch), whatever track it is on.
std::multiset<std::tuple<int, int, int, int>> NotesOf(const Song& song) {
  // A multiset, so that equal notes, such as the same pitch at the same time on two tracks, are
  // counted as often as they occur. A tied note counts once per written piece.
  std::multiset<std::tuple<int, int, int, int>> notes;
  for (const Track& track : song.tracks) {
    for (size_t b = 0; b < track.bars.size(); ++b) {
      for (const Note& n : track.bars[b]->notes) {
        if (!(n.attributes & NoteRest))
          notes.insert({static_cast<int>(b), n.position, n.duration, n.pitch});
      }
    }
  }
  return notes;
}

// A played copy of a song: every note starts up to a 64th early or late and is held 80 to
// 100 % of its value, as a player would; meters as the bars have them.
std::string PlayedCopy(const Song& song, unsigned seed) {
  // A fixed seed repeats the same performance in each run. Rests draw no numbers, but every note
  // draws two, so one note more or less changes the timing of all that follow.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> shift(-k64th, k64th);
  std::uniform_real_distribution<double> held(0.8, 1.0);
  std::vector<ChunkBuilder> chunks;
  for (int t = 0; t < TrackCount; ++t) {
    const Track& track = song.tracks[t];
    if (track.bars.empty()) continue;
    ChunkBuilder chunk;
    int64_t barStart = 0;
    // No bar has the meter 0/0, so the first bar of each chunk writes its meter event; later ones
    // do so only on a change.
    int numerator = 0, denominator = 0;
    for (const auto& bar : track.bars) {
      if (bar->numerator != numerator || bar->denominator != denominator) {
        numerator = bar->numerator;
        denominator = bar->denominator;
        // The event holds the denominator as a power of two: 8 has three trailing zero bits and is
        // sent as 3. The denominator must therefore be a power of two and not 0.
        const char exponent = static_cast<char>(__builtin_ctz(static_cast<unsigned>(denominator)));
        chunk.Meta(barStart * k64th, 0x58,
                   std::string{static_cast<char>(numerator), exponent, 24, 8});
      }
      for (const Note& n : bar->notes) {
        if (n.attributes & NoteRest) continue;
        // A triplet note is stored with its written value and sounds for two thirds of it: a
        // quarter of 16 lasts 10.67 64ths, or 128 ticks before shortening.
        const double sounding =
            (n.attributes & NoteTriplet) ? n.duration * 2.0 / 3.0 : static_cast<double>(n.duration);
        // A note at the very start could be moved to -12 ticks, so the start is held at 0.
        const int64_t on = std::max<int64_t>(0, (barStart + n.position) * k64th + shift(random));
        const auto length = static_cast<int64_t>(sounding * k64th * held(random));
        // The track number serves as the channel, so drums on track 9 leave on channel 9 and are
        // recognised again. Adding 12 turns the written pitch back into the MIDI key, and a length
        // of at least one tick keeps very short notes from vanishing.
        chunk.Note(on, t, n.pitch + 12, std::max<int64_t>(length, 1));
      }
      barStart += bar->length;
    }
    chunks.push_back(chunk);
  }
  return SmfOf(kQuarter, chunks);
}

// The real files among the fixtures come from public test collections.
TEST(PartImport, PlayedCopiesOfRealFilesComeBackAsWritten) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(QUAVEL_MIDI_FIXTURES)) {
    if (entry.path().extension() == ".mid") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting keeps the printed list the same from run to run.
  std::sort(files.begin(), files.end());
  size_t written = 0, back = 0;
  for (const auto& path : files) {
    FileBytes bytes;
    ASSERT_TRUE(ReadWholeFile(path.string(), bytes));
    Imported original(std::string(bytes.view()));
    // Refused files and files without notes have nothing to compare.
    if (original.result.status != MidiImportStatus::Imported || original.result.noteCount == 0)
      continue;
    // The exact file: the song as written, exported.
    Imported exact(EncodeMidiFile(original.song));
    // Played from the song that has already been exported and imported once, so both sides went
    // through the same import and only the uneven timing can make them differ.
    Imported played(PlayedCopy(exact.song, 1234));
    const auto want = NotesOf(exact.song);
    auto got = NotesOf(played.song);
    size_t found = 0;
    for (const auto& note : want) {
      // Bar, position, duration and pitch must all agree; a note one 64th off counts as lost. Each
      // match is removed, so two equal notes need two partners. Notes that appear only in the
      // played copy do not lower the rate.
      auto it = got.find(note);
      if (it != got.end()) ++found, got.erase(it);
    }
    written += want.size();
    back += found;
    std::printf("%-40s %5zu notes, %5.1f %% back\n", path.filename().c_str(), want.size(),
                want.empty()
                    ? 100.0
                    : 100.0 * static_cast<double>(found) / static_cast<double>(want.size()));
  }
  std::printf("all files: %zu of %zu notes back\n", back, written);
  // With no fixtures found, 0 of 0 notes would pass the next check, so a minimum is required
  // first.
  ASSERT_GT(written, 1000u);
  // The limit holds for the sum over all files, not for each: of 4000 notes 3800 must return, and
  // long files weigh more than short ones.
  EXPECT_GE(static_cast<double>(back), 0.95 * static_cast<double>(written))
      << back << " of " << written;
}

}  // namespace
}  // namespace quavel
