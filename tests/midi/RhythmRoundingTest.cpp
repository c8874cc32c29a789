#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "midi/MidiEventCursor.h"
#include "midi/RhythmRounding.h"
#include "tests/midi/MidiTestSupport.h"

namespace quavel {
namespace {

// Most cases play at 480 ticks per quarter: a 64th is 30 ticks, a grid unit 10.
constexpr int kDivision = 480;

struct Played {
  int64_t on, off;
  uint8_t key = 60;
};

PlayedNotes Notes(const std::vector<Played>& played) {
  PlayedNotes notes;
  for (const Played& p : played) notes.push_back({p.on, p.off, p.key, 64, 0});
  return notes;
}

// "start-end key" per note in grid units (a 16th is 12), " t" for a triplet.
std::string Describe(const GridNotes& notes) {
  std::ostringstream out;
  for (const GridNote& n : notes) {
    if (out.tellp() > 0) out << ", ";
    out << n.start << '-' << n.end << ' ' << int{n.key} << (n.triplet ? " t" : "");
  }
  return out.str();
}

MeterList Meters(int numerator = 4, int denominator = 4) {
  MeterList meters;
  meters.AddMeterChange(0, numerator, denominator);
  return meters;
}

MidiImportOptions With(RhythmRounding rounding, bool triplets = true) {
  MidiImportOptions options;
  options.rounding = rounding;
  options.triplets = triplets;
  return options;
}

struct RoundingCase {
  const char* name;
  std::vector<Played> played;
  MidiImportOptions options;
  int numerator, denominator;
  const char* expected;
};

class RoundRhythmTable : public testing::TestWithParam<RoundingCase> {};

TEST_P(RoundRhythmTable, GivesTheWrittenNotes) {
  const RoundingCase& c = GetParam();
  EXPECT_EQ(Describe(RoundRhythm(Notes(c.played), kDivision, Meters(c.numerator, c.denominator),
                                 c.options)),
            c.expected);
}

const MidiImportOptions kAuto = With(RhythmRounding::Automatic);

INSTANTIATE_TEST_SUITE_P(
    GridChoice, RoundRhythmTable,
    testing::Values(
        // 16ths played a little off; the second and fourth lean towards triplet places.
        RoundingCase{"Sixteenths",
                     {{0, 110, 60}, {145, 230, 62}, {238, 350, 64}, {335, 470, 65}},
                     kAuto,
                     4,
                     4,
                     "0-12 60, 12-24 62, 24-36 64, 36-48 65"},
        RoundingCase{"DottedEighthAndSixteenth",
                     {{5, 330, 60}, {330, 470, 62}, {480, 900, 64}},
                     kAuto,
                     4,
                     4,
                     "0-36 60, 36-48 62, 48-96 64"},
        RoundingCase{"EighthTriplets",
                     {{0, 140, 60}, {170, 300, 62}, {315, 470, 64}, {480, 960, 65}},
                     kAuto,
                     4,
                     4,
                     "0-16 60 t, 16-32 62 t, 32-48 64 t, 48-96 65"},
        RoundingCase{"QuarterAndEighthTriplet",
                     {{0, 300, 60}, {320, 470, 62}, {480, 960, 64}},
                     kAuto,
                     4,
                     4,
                     "0-32 60 t, 32-48 62 t, 48-96 64"},
        RoundingCase{"SixteenthTriplets",
                     {{0, 70, 60},
                      {85, 150, 62},
                      {155, 230, 64},
                      {245, 310, 65},
                      {325, 390, 67},
                      {395, 470, 69}},
                     kAuto,
                     4,
                     4,
                     "0-8 60 t, 8-16 62 t, 16-24 64 t, 24-32 65 t, 32-40 67 t, 40-48 69 t"},
        // A shuffle: one beat alone would read as a dotted eighth and a 16th, among the others
        // it is a triplet too.
        RoundingCase{"ShuffleReadAsOne",
                     {{0, 300, 60},
                      {320, 470, 62},
                      {480, 780, 60},
                      {800, 950, 62},
                      {960, 1260, 60},
                      {1305, 1430, 62},
                      {1440, 1740, 60},
                      {1760, 1910, 62}},
                     kAuto,
                     4,
                     4,
                     "0-32 60 t, 32-48 62 t, 48-80 60 t, 80-96 62 t, 96-128 60 t, 128-144 62 t, "
                     "144-176 60 t, 176-192 62 t"},
        // Without triplets the same starts go to the nearest 16ths.
        RoundingCase{"TripletsOff",
                     {{0, 140, 60}, {170, 300, 62}, {315, 470, 64}, {480, 960, 65}},
                     With(RhythmRounding::Automatic, false),
                     4,
                     4,
                     "0-12 60, 12-36 62, 36-48 64, 48-96 65"},
        // In 6/8 the beat is a dotted quarter: eighths, never triplets.
        RoundingCase{"SixEightEighths",
                     {{0, 220, 60}, {250, 450, 62}, {470, 700, 64}, {720, 1400, 65}},
                     kAuto,
                     6,
                     8,
                     "0-24 60, 24-48 62, 48-72 64, 72-144 65"},
        RoundingCase{"SixEightSixteenths",
                     {{0, 110, 60}, {125, 230, 62}, {235, 470, 64}, {480, 720, 65}},
                     kAuto,
                     6,
                     8,
                     "0-12 60, 12-24 62, 24-48 64, 48-72 65"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    GapsAndOverlaps, RoundRhythmTable,
    testing::Values(
        // Let go 8 grid units early: less than a 16th, held to the next note.
        RoundingCase{
            "ShortGapClosed", {{0, 395, 60}, {483, 960, 62}}, kAuto, 4, 4, "0-48 60, 48-96 62"},
        // Held 80 % of a half note: a half note, no rest.
        RoundingCase{"HeldEightyPercent",
                     {{0, 770, 60}, {960, 1400, 62}},
                     kAuto,
                     4,
                     4,
                     "0-96 60, 96-144 62"},
        // Let go after a dotted eighth, a 16th's rest and more before the next: a rest stays.
        RoundingCase{
            "RestKept", {{0, 330, 60}, {960, 1400, 62}}, kAuto, 4, 4, "0-36 60, 96-144 62"},
        RoundingCase{"StaccatoEighthsKeepTheirRests",
                     {{0, 230, 60}, {480, 700, 62}, {960, 1400, 64}},
                     kAuto,
                     4,
                     4,
                     "0-24 60, 48-72 62, 96-144 64"},
        // Held into the next note: cut to its start.
        RoundingCase{
            "OverlapCut", {{0, 600, 60}, {480, 950, 62}}, kAuto, 4, 4, "0-48 60, 48-96 62"},
        // Started together after rounding: a chord, each note keeps its own length.
        RoundingCase{"ChordNotCut",
                     {{0, 950, 60}, {12, 470, 64}, {960, 1400, 67}},
                     kAuto,
                     4,
                     4,
                     "0-96 60, 0-48 64, 96-144 67"},
        // A whole note held under three quarters sounds on as a second voice.
        RoundingCase{"HeldVoice",
                     {{0, 1900, 48}, {480, 950, 64}, {960, 1430, 65}, {1440, 1910, 67}},
                     kAuto,
                     4,
                     4,
                     "0-192 48, 48-96 64, 96-144 65, 144-192 67"}),
    [](const auto& info) { return std::string(info.param.name); });

// 32nds played a little off, under each finest value.
const std::vector<Played> kThirtySeconds = {
    {0, 50, 60}, {55, 110, 62}, {122, 175, 64}, {178, 235, 65}, {240, 470, 67}};

INSTANTIATE_TEST_SUITE_P(
    FinestValue, RoundRhythmTable,
    testing::Values(
        RoundingCase{"AutomaticTakesThirtySeconds", kThirtySeconds, kAuto, 4, 4,
                     "0-6 60, 6-12 62, 12-18 64, 18-24 65, 24-48 67"},
        RoundingCase{"ThirtySecond", kThirtySeconds, With(RhythmRounding::ThirtySecond), 4, 4,
                     "0-6 60, 6-12 62, 12-18 64, 18-24 65, 24-48 67"},
        RoundingCase{"Sixteenth", kThirtySeconds, With(RhythmRounding::Sixteenth, false), 4, 4,
                     "0-12 60, 0-12 62, 12-24 64, 12-24 65, 24-48 67"},
        RoundingCase{"Eighth", kThirtySeconds, With(RhythmRounding::Eighth, false), 4, 4,
                     "0-24 60, 0-24 62, 24-48 64, 24-48 65, 24-48 67"},
        // Eighth triplets are written as eighths: allowed with eighths as the finest value.
        RoundingCase{"EighthKeepsEighthTriplets",
                     {{0, 140, 60}, {170, 300, 62}, {315, 470, 64}},
                     With(RhythmRounding::Eighth),
                     4,
                     4,
                     "0-16 60 t, 16-32 62 t, 32-48 64 t"},
        // Off: every time to the nearest 64th, nothing closed or cut, the order kept.
        RoundingCase{"Off",
                     {{5, 400, 64}, {5, 440, 60}, {470, 950, 62}},
                     With(RhythmRounding::Off),
                     4,
                     4,
                     "0-39 64, 0-45 60, 48-96 62"}),
    [](const auto& info) { return std::string(info.param.name); });

// A part that already lies on 64ths and triplets keeps every position and length, slivers and
// overlaps included; any other rounding choice rounds it.
TEST(RoundRhythm, ExactPartStaysAsItIs) {
  // 192 ticks to the quarter: a 64th is 12 ticks, an eighth triplet 64.
  const PlayedNotes exact = Notes({{12, 48, 60},
                                   {48, 180, 62},
                                   {192, 256, 64},
                                   {256, 320, 65},
                                   {320, 384, 67},
                                   {384, 804, 60},
                                   {396, 408, 72}});
  const MeterList meters = Meters();
  EXPECT_EQ(Describe(RoundRhythm(exact, 192, meters, kAuto)),
            "3-12 60, 12-45 62, 48-64 64 t, 64-80 65 t, 80-96 67 t, 96-201 60, 99-102 72");
  EXPECT_NE(Describe(RoundRhythm(exact, 192, meters, With(RhythmRounding::ThirtySecond))),
            Describe(RoundRhythm(exact, 192, meters, kAuto)));
  // Without triplets the triplets are rounded to straight values.
  EXPECT_EQ(Describe(RoundRhythm(exact, 192, meters, With(RhythmRounding::Automatic, false))),
            "0-12 60, 12-48 62, 48-60 64, 60-84 65, 84-96 67, 96-216 60, 96-108 72");
}

// A note far beyond any bar an import keeps is placed without walking the bars up to it.
TEST(RoundRhythm, FarNoteIsPlacedOnItsGrid) {
  const int64_t far = int64_t{1} << 40;
  const GridNotes notes =
      RoundRhythm(Notes({{5, 470, 60}, {far + 7, far + 400, 62}}), kDivision, Meters(3, 4), kAuto);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1].start % 12, 0);
  EXPECT_GT(notes[1].end, notes[1].start);
  EXPECT_NEAR(static_cast<double>(notes[1].start), static_cast<double>(far) / 10, 12);
}

// Notes come back in start order, a chord by key, however large the chord.
TEST(RoundRhythm, ChordsComeBackInKeyOrder) {
  PlayedNotes notes;
  for (int copy = 0; copy < 200; ++copy) {
    for (int key = 127; key >= 0; --key)
      notes.push_back({0, 470, static_cast<uint8_t>(key), 64, 0});
  }
  notes.push_back({480, 950, 10, 64, 0});
  for (const MidiImportOptions& options : {kAuto, With(RhythmRounding::Sixteenth)}) {
    const GridNotes out = RoundRhythm(notes, kDivision, Meters(), options);
    ASSERT_EQ(out.size(), notes.size());
    EXPECT_TRUE(std::is_sorted(out.begin(), out.end(), [](const GridNote& a, const GridNote& b) {
      return a.start != b.start ? a.start < b.start : a.key < b.key;
    }));
    EXPECT_EQ(out.back().start, 48);
  }
}

// ---- Played copies of exact music ----

using NoteKey = std::tuple<int64_t, int64_t, int>;  // start, length, key

struct Part {
  int division = 0;
  MeterList meters;
  PlayedNotes notes;
};

// The parts (chunk and channel) of a MIDI file with their notes, as the import reads them.
std::vector<Part> ReadParts(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  MidiEventCursor cursor(bytes);
  std::vector<Part> parts;
  if (!cursor.valid()) return parts;
  MeterList meters;
  std::map<std::pair<int, int>, PlayedNotes> byPart;
  std::map<std::tuple<int, int, int>, std::vector<size_t>> sounding;
  MidiFileEvent e;
  while (cursor.Next(e)) {
    if (e.status == 0xFF && e.data1 == 0x58 && e.body.size() >= 2) {
      meters.AddMeterChange(static_cast<int32_t>(e.tick * 16 / cursor.division()),
                            static_cast<uint8_t>(e.body[0]), 1 << static_cast<uint8_t>(e.body[1]));
    }
    const int kind = e.status & 0xF0, channel = e.status & 0x0F;
    if (kind != 0x80 && kind != 0x90) continue;
    PlayedNotes& notes = byPart[{e.chunk, channel}];
    auto& open = sounding[{e.chunk, channel, e.data1}];
    if (kind == 0x90 && e.data2 > 0) {
      open.push_back(notes.size());
      notes.push_back({static_cast<int64_t>(e.tick), static_cast<int64_t>(e.tick) + 1, e.data1,
                       e.data2, static_cast<uint8_t>(channel)});
    } else if (!open.empty()) {
      notes[open.front()].off = static_cast<int64_t>(e.tick);
      open.erase(open.begin());
    }
  }
  for (auto& [id, notes] : byPart) {
    if (notes.empty()) continue;
    parts.push_back({cursor.division(), meters, std::move(notes)});
  }
  return parts;
}

// The notes as an exact file would hold them: the rounded notes, back in ticks.
PlayedNotes AsTicks(const GridNotes& grid, int division) {
  PlayedNotes notes;
  for (const GridNote& n : grid) {
    notes.push_back({n.start * division / 48, n.end * division / 48, n.key, n.velocity, 0});
  }
  return notes;
}

// Starts moved by up to a 64th either way, each note held 80–100 % of its value.
PlayedNotes PlayedCopy(const PlayedNotes& exact, int division, std::mt19937& random) {
  std::uniform_real_distribution<double> shift(-division / 16.0, division / 16.0);
  std::uniform_real_distribution<double> hold(0.8, 1.0);
  PlayedNotes played = exact;
  for (PlayedNote& n : played) {
    const double length = static_cast<double>(n.off - n.on);
    n.on = std::max<int64_t>(0, n.on + std::llround(shift(random)));
    n.off = n.on + std::max<int64_t>(1, std::llround(length * hold(random)));
  }
  std::stable_sort(played.begin(), played.end(),
                   [](const PlayedNote& a, const PlayedNote& b) { return a.on < b.on; });
  return played;
}

struct Recovery {
  size_t kept = 0, total = 0;
  void Add(const GridNotes& exact, const GridNotes& played) {
    std::multiset<NoteKey> wanted;
    for (const GridNote& n : exact) wanted.insert({n.start, n.end - n.start, n.key});
    total += exact.size();
    for (const GridNote& n : played) {
      auto it = wanted.find({n.start, n.end - n.start, n.key});
      if (it == wanted.end()) continue;
      wanted.erase(it);
      ++kept;
    }
  }
  double share() const { return total ? static_cast<double>(kept) / total : 1.0; }
};

Recovery RecoverPart(const Part& part, std::mt19937& random) {
  const MidiImportOptions options;
  const PlayedNotes exact =
      AsTicks(RoundRhythm(part.notes, part.division, part.meters, options), part.division);
  Recovery recovery;
  recovery.Add(
      RoundRhythm(exact, part.division, part.meters, options),
      RoundRhythm(PlayedCopy(exact, part.division, random), part.division, part.meters, options));
  return recovery;
}

// Music of our own with dotted notes and triplets: bars of 4/4 then bars of 6/8, each made of
// beats picked at random from rhythms a song uses, with a chord now and then. A 4/4 bar is
// straight (now and then with a single triplet) or in triplets throughout, shuffles included.
Part OwnMusic(std::mt19937& random) {
  Part part;
  part.division = kDivision;
  const int bars44 = 48, bars68 = 48;
  part.meters.AddMeterChange(0, 4, 4);
  part.meters.AddMeterChange(bars44 * 64, 6, 8);
  // Lengths in grid units per beat (a quarter is 48, a dotted quarter 72).
  const std::vector<std::vector<int>> straightBeats = {
      {48}, {24, 24}, {36, 12}, {12, 12, 24}, {12, 12, 12, 12}, {24, 12, 12}, {12, 36}, {96}};
  const std::vector<std::vector<int>> tripletBeats = {{16, 16, 16},       {32, 16}, {32, 16},
                                                      {8, 8, 8, 8, 8, 8}, {16, 32}, {48}};
  const std::vector<std::vector<int>> dottedBeats = {
      {72}, {24, 24, 24}, {48, 24}, {36, 12, 24}, {24, 12, 12, 24}, {12, 12, 12, 12, 24}};
  std::uniform_int_distribution<int> pitch(55, 79);
  std::uniform_int_distribution<int> coin(0, 9);
  int64_t time = 0;
  auto addBeat = [&](const std::vector<int>& lengths) {
    for (int length : lengths) {
      const int64_t on = time * kDivision / 48, off = (time + length) * kDivision / 48;
      part.notes.push_back({on, off, static_cast<uint8_t>(pitch(random)), 80, 0});
      if (coin(random) == 0) {
        part.notes.push_back({on, off, static_cast<uint8_t>(pitch(random) - 12), 80, 0});
      }
      time += length;
    }
  };
  auto pick = [&](const std::vector<std::vector<int>>& beats) -> const std::vector<int>& {
    return beats[std::uniform_int_distribution<size_t>(0, beats.size() - 1)(random)];
  };
  for (int bar = 0; bar < bars44; ++bar) {
    const bool triplets = coin(random) < 3;
    for (int beat = 0; beat < 4;) {
      const auto& lengths = triplets            ? pick(tripletBeats)
                            : coin(random) == 0 ? tripletBeats[0]
                                                : pick(straightBeats);
      if (lengths[0] == 96 && beat > 2) continue;
      addBeat(lengths);
      beat += lengths[0] == 96 ? 2 : 1;
    }
  }
  for (int beat = 0; beat < bars68 * 2; ++beat) addBeat(pick(dottedBeats));
  return part;
}

TEST(RoundRhythm, PlayedCopiesComeBack) {
  std::mt19937 random(1234);
  Recovery all;
  std::ostringstream report;
  for (const char* name : {"Homage.mid", "ItIs.mid", "MainTheme.mid", "Solitude.mid", "Temple.mid",
                           "test-2-tracks-type-1.mid", "test-karaoke-kar.mid"}) {
    Recovery file;
    for (const Part& part : ReadParts(test::Fixture(name))) {
      const Recovery r = RecoverPart(part, random);
      file.kept += r.kept;
      file.total += r.total;
    }
    report << name << ' ' << file.kept << '/' << file.total << '\n';
    all.kept += file.kept;
    all.total += file.total;
  }
  for (int copy = 0; copy < 4; ++copy) {
    const Recovery r = RecoverPart(OwnMusic(random), random);
    report << "own music " << r.kept << '/' << r.total << '\n';
    all.kept += r.kept;
    all.total += r.total;
  }
  report << "all " << all.kept << '/' << all.total << " = " << 100.0 * all.share() << " %";
  RecordProperty("recovered", report.str());
  std::cout << report.str() << '\n';
  EXPECT_GT(all.total, 5000u);
  EXPECT_GE(all.share(), 0.95) << report.str();
}

}  // namespace
}  // namespace quavel
