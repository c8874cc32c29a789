// The converter's choices for reading a MIDI file: the words it takes, the defaults it starts
// from, and that the import it makes is the import with those choices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AtomicFile.h"
#include "cli/ConvertOptions.h"
#include "midi/MidiFileReader.h"
#include "model/SongFile.h"
#include "tests/support/ConvertRunner.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScratchDirTest.h"

namespace quavel {
namespace {

using cli::ConvertOptions;
using cli::ParseConvertOptions;

// Starts from the default choices and applies one change, so each expected value names only what
// differs from them. The parameter is a plain function pointer: the lambdas passed here must not
// capture, and their `auto&` is deduced as MidiImportOptions.
MidiImportOptions With(void (*change)(MidiImportOptions&)) {
  MidiImportOptions options;
  change(options);
  return options;
}

// Each row pairs option words with the complete set of choices they should give. Comparing the
// whole struct also catches a word that changes a choice it should leave alone.
TEST(ConvertImportChoices, WordsOnTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    MidiImportOptions expected;
  };
  // Shows that order counts: --plain followed by a rounding keeps that rounding, whereas --plain
  // at the end discards the rounding given before it.
  const MidiImportOptions plain16 = [] {
    MidiImportOptions o = MidiImportOptions::Plain();
    o.rounding = RhythmRounding::Sixteenth;
    return o;
  }();
  const Case cases[] = {
      {{}, MidiImportOptions{}},
      {{"--quantize", "auto"}, MidiImportOptions{}},
      {{"--quantize", "off"}, With([](auto& o) { o.rounding = RhythmRounding::Off; })},
      {{"--quantize", "1/8"}, With([](auto& o) { o.rounding = RhythmRounding::Eighth; })},
      {{"--quantize", "1/16"}, With([](auto& o) { o.rounding = RhythmRounding::Sixteenth; })},
      {{"--quantize", "1/32"}, With([](auto& o) { o.rounding = RhythmRounding::ThirtySecond; })},
      {{"--no-triplets"}, With([](auto& o) { o.triplets = false; })},
      {{"--no-channels"}, With([](auto& o) { o.channels = false; })},
      {{"--no-split"}, With([](auto& o) { o.twoHands = false; })},
      {{"--no-drums"}, With([](auto& o) { o.drums = false; })},
      {{"--no-key"}, With([](auto& o) { o.findKey = false; })},
      {{"--no-split", "--no-key", "--quantize", "off"}, With([](auto& o) {
         o.twoHands = o.findKey = false;
         o.rounding = RhythmRounding::Off;
       })},
      {{"--plain"}, MidiImportOptions::Plain()},
      // Later words change what --plain turned off.
      {{"--plain", "--quantize", "1/16"}, plain16},
      {{"--quantize", "1/16", "--plain"}, MidiImportOptions::Plain()},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"a.mid", "b.mus"};
    // The options go between the two file names, for example a.mid --quantize 1/8 b.mus. The
    // parser must take 1/8 as the option's value and still find b.mus as the output.
    args.insert(args.begin() + 1, c.args.begin(), c.args.end());
    std::string said;
    for (const std::string& a : args) said += a + " ";
    SCOPED_TRACE(said);
    ConvertOptions options;
    const auto error = ParseConvertOptions(args, options);
    // Stops here on an error, because the choices checked below mean something only after a
    // successful parse. The message is read only when there is one.
    ASSERT_FALSE(error) << *error;
    EXPECT_EQ(options.midiImport, c.expected);
    EXPECT_EQ(options.input, "a.mid");
    EXPECT_EQ(options.output, "b.mus");
  }
}

// Covers values outside the accepted list, a missing value, and option spellings that are close to
// real ones. The values are case-sensitive, and a value joined with "=" is not split off but
// reported as part of an unknown option.
TEST(ConvertImportChoices, BadWordsAreRefusedInOneGermanLine) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--quantize", "1/4"}, "Ungültige Rundung: 1/4 (--quantize nimmt auto, off, 1/8, 1/16"},
      {{"--quantize", "AUTO"}, "Ungültige Rundung: AUTO"},
      {{"--quantize", ""}, "Ungültige Rundung: "},
      {{"--quantize"}, "Option --quantize braucht auto, off, 1/8, 1/16 oder 1/32."},
      {{"--quantize=1/16"}, "Unbekannte Option: --quantize=1/16"},
      {{"--no-triplet"}, "Unbekannte Option: --no-triplet"},
      {{"--triplets"}, "Unbekannte Option: --triplets"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"a.mid", "b.mus"};
    // Here the words follow the file names, so that a lone --quantize is the last argument and has
    // nothing after it that could pass for its value.
    args.insert(args.end(), c.args.begin(), c.args.end());
    ConvertOptions options;
    const auto error = ParseConvertOptions(args, options);
    ASSERT_TRUE(error) << c.says;
    // rfind with position 0 tests for a prefix, so a row may give only the start of a longer
    // message. The rounding rows use this to leave out the rest of the list of accepted values.
    EXPECT_EQ(error->rfind(c.says, 0), 0u) << *error;
    EXPECT_EQ(error->find('\n'), std::string::npos) << *error;
  }
}

// Gives the test below its own name while it uses the scratch directory and its P() paths.
class ConvertWithChoices : public test::ScratchDirTest {};

// The song the converter writes is the song the import makes with the same choices.
TEST_F(ConvertWithChoices, TheImportGetsTheChoicesOfTheCommandLine) {
  // The same file is read by the converter process and by the direct import, so a difference in
  // the results can come only from the choices or from how they are passed on.
  const std::string input = std::string(QUAVEL_MIDI_FIXTURES) + "/test-2-tracks-type-0.mid";
  struct Case {
    const char* args;
    MidiImportOptions options;
  };
  const Case cases[] = {
      {"", MidiImportOptions{}},
      {"--plain", MidiImportOptions::Plain()},
      {"--quantize 1/8 --no-split", With([](auto& o) {
         o.rounding = RhythmRounding::Eighth;
         o.twoHands = false;
       })},
      {"--quantize off --no-triplets --no-channels --no-drums --no-key", With([](auto& o) {
         o.rounding = RhythmRounding::Off;
         o.triplets = o.channels = o.drums = o.findKey = false;
       })},
  };
  // Numbers the outputs. The converter refuses an existing output without --force, so a shared
  // name would fail from the second row on.
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const std::string output = P("lied" + std::to_string(run++) + ".mus");
    // The quotes keep each path in one piece, while c.args stays unquoted because it has to split
    // into separate words.
    const test::ConvertRun r = test::RunConvert("'" + input + "' '" + output + "' " + c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    Song song;
    // The direct import starts from a fresh song in every row, so nothing from an earlier row can
    // reach the expected file.
    NewSong(song, 1);
    test::RecordingUi ui;
    ASSERT_EQ(ImportMidiFile(song, input, ui, c.options).status, MidiImportStatus::Imported);
    ASSERT_TRUE(WriteSongFile(song, P("erwartet.mus")).ok);
    std::string converted, expected;
    ASSERT_TRUE(ReadWholeFile(output, converted));
    ASSERT_TRUE(ReadWholeFile(P("erwartet.mus"), expected));
    // Compared as a bool so that a failure prints this short message and not the bytes of two
    // binary files.
    EXPECT_TRUE(converted == expected) << "the converter's import differs";
  }
}

}  // namespace
}  // namespace quavel
