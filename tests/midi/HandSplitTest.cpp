// Splitting a part that two hands play into the upper and the lower hand, chord by chord.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "midi/HandSplit.h"
#include "midi/MidiFileReader.h"
#include "tests/midi/MidiTestSupport.h"
#include "tests/support/RecordingUi.h"

namespace quavel {
namespace {

// Lengths on the grid.
constexpr int kSixteenth = GridPerWhole / 16;
constexpr int kEighth = GridPerWhole / 8;
constexpr int kQuarter = GridPerWhole / 4;
constexpr int kHalf = GridPerWhole / 2;
constexpr int kWhole = GridPerWhole;

// A texture written hand by hand: every note knows the hand that plays it.
class Texture {
 public:
  // One key after the other from `start`, each `length` long; 0 is a rest.
  Texture& Line(bool upper, int start, int length, const std::vector<int>& keys) {
    for (int key : keys) {
      if (key != 0) Add(upper, start, start + length, key);
      start += length;
    }
    return *this;
  }
  // Chords one after the other from `start`, each `length` long.
  Texture& Chords(bool upper, int start, int length, const std::vector<std::vector<int>>& chords) {
    for (const std::vector<int>& chord : chords) {
      for (int key : chord) Add(upper, start, start + length, key);
      start += length;
    }
    return *this;
  }
  // Every note held `extra` longer than written, as a legato player holds them.
  Texture& Held(int extra) {
    for (auto& entry : ends_) entry.second += extra;
    return *this;
  }

  // The notes sorted by start, then key, as SplitHands takes them.
  GridNotes Notes() const {
    GridNotes notes;
    for (const auto& [at, end] : ends_) {
      GridNote note;
      note.start = at.first;
      note.end = end;
      note.key = static_cast<uint8_t>(at.second);
      notes.push_back(note);
    }
    return notes;
  }

  // The notes SplitHands gave the wrong hand, or that it lost or made up, one per line.
  std::string WrongHands(const Hands& hands) const {
    std::string wrong;
    size_t found = 0;
    auto check = [&](const GridNotes& notes, bool upper) {
      for (const GridNote& note : notes) {
        const auto it = hands_.find({note.start, note.key});
        if (it == hands_.end()) {
          wrong += "made up ";
        } else {
          ++found;
          if (it->second == upper) continue;
          wrong += upper ? "upper got " : "lower got ";
        }
        wrong += std::to_string(note.key) + " at " + std::to_string(note.start) + "\n";
      }
    };
    check(hands.upper, true);
    check(hands.lower, false);
    if (found != hands_.size()) wrong += "notes lost\n";
    return wrong;
  }

 private:
  void Add(bool upper, int start, int end, int key) {
    hands_[{start, key}] = upper;
    ends_[{start, key}] = end;
  }
  std::map<std::pair<int64_t, int>, bool> hands_;  // (start, key) → upper
  std::map<std::pair<int64_t, int>, int64_t> ends_;
};

constexpr bool kUpper = true;
constexpr bool kLower = false;

TEST(HandSplit, TwoHandTexturesFollowEachHandsLine) {
  struct Case {
    const char* what;
    Texture texture;
  };
  std::vector<Case> cases;

  // Block chords reaching middle c and the d above it stay in the left hand.
  cases.push_back({"melody over chords",
                   Texture()
                       .Line(kUpper, 0, kQuarter,
                             {72, 74, 76, 77, 79, 77, 76, 74, 72, 71, 72, 74, 76, 74, 72, 72})
                       .Chords(kLower, 0, kHalf,
                               {{48, 52, 55},
                                {53, 57, 60},
                                {55, 59, 62},
                                {48, 52, 55},
                                {53, 57, 60},
                                {55, 59, 62},
                                {48, 52, 55},
                                {43, 55, 59}})});

  // The melody sinks below middle c (to a) while the left hand goes on below it.
  cases.push_back(
      {"Alberti bass", Texture()
                           .Line(kLower, 0, kEighth,
                                 {48, 55, 52, 55, 48, 55, 52, 55, 48, 55, 52, 55, 48, 55, 52, 55,
                                  43, 50, 47, 50, 43, 50, 47, 50, 45, 52, 48, 52, 45, 52, 48, 52})
                           .Line(kUpper, 0, kHalf, {72, 76})
                           .Line(kUpper, kWhole, kQuarter, {74, 72, 71, 72, 67, 64, 62, 59})
                           .Line(kUpper, 3 * kWhole, kHalf, {57, 60})});

  // The right hand walks down to g below middle c over low notes; then the left hand climbs
  // to the d above middle c under held chords.
  cases.push_back({"hands crossing middle c",
                   Texture()
                       .Line(kUpper, 0, kQuarter, {67, 65, 64, 62, 60, 59, 57, 55})
                       .Line(kLower, 0, kHalf, {36, 43, 41, 36})
                       .Chords(kUpper, 2 * kWhole, kWhole, {{72, 76}, {74, 77}})
                       .Line(kLower, 2 * kWhole, kQuarter, {48, 50, 52, 53, 55, 57, 59, 62})});

  // Octaves in the left hand under chords and a melody in the right.
  cases.push_back(
      {"octaves in the left hand",
       Texture()
           .Chords(kLower, 0, kQuarter,
                   {{36, 48}, {43, 55}, {41, 53}, {43, 55}, {36, 48}, {45, 57}, {41, 53}, {43, 55}})
           .Chords(kUpper, 0, kHalf, {{64, 67, 72}, {65, 69, 72}})
           .Line(kUpper, kWhole, kQuarter, {76, 74, 72, 71})});

  // Stride: a low bass note, then a chord up to middle c, under a melody in eighths.
  cases.push_back(
      {"stride left hand",
       Texture()
           .Chords(kLower, 0, kQuarter,
                   {{36}, {52, 55, 60}, {43}, {52, 55, 60}, {41}, {53, 57, 60}, {43}, {53, 59, 62}})
           .Line(kUpper, 0, kEighth,
                 {76, 74, 72, 74, 76, 76, 76, 0, 74, 74, 74, 0, 76, 79, 79, 0})});

  // Sixteenths in the right hand held a little into the next, over a slow bass.
  cases.push_back({"legato runs over a slow bass",
                   Texture()
                       .Line(kUpper, 0, kSixteenth,
                             {72, 74, 76, 77, 79, 77, 76, 74, 72, 71, 69, 67, 65, 64, 62, 60})
                       .Line(kUpper, kWhole, kSixteenth,
                             {59, 60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81, 83, 84})
                       .Held(kSixteenth / 3)
                       .Chords(kLower, 0, kHalf, {{36, 43}, {41, 48}, {43, 50}, {36, 43}})});

  // Waltz: a bass note, then the same chord twice, under a melody held through the bar.
  Texture waltz;
  const int basses[] = {36, 43, 41, 43, 36, 45, 41, 43};
  const int tunes[] = {76, 79, 77, 74, 72, 72, 74, 71};
  for (int bar = 0; bar < 8; ++bar) {
    const int start = bar * 3 * kQuarter;
    const int shift = bar % 2;  // c-e-g, then c sharp-f-a flat
    waltz.Line(kLower, start, kQuarter, {basses[bar]})
        .Chords(kLower, start + kQuarter, kQuarter,
                {{52 + shift, 55 + shift, 60 + shift}, {52 + shift, 55 + shift, 60 + shift}})
        .Line(kUpper, start, 3 * kQuarter, {tunes[bar]});
  }
  cases.push_back({"waltz", waltz});

  // A hymn: four voices in block chords, tenor and alto close together.
  cases.push_back(
      {"hymn in block chords",
       Texture()
           .Chords(kLower, 0, kQuarter,
                   {{48, 55}, {53, 57}, {55, 59}, {48, 55}, {45, 57}, {50, 57}, {43, 55}, {48, 52}})
           .Chords(
               kUpper, 0, kQuarter,
               {{64, 72}, {65, 72}, {62, 71}, {64, 72}, {64, 72}, {65, 69}, {62, 71}, {60, 67}})});

  // A left hand leaping between bass notes and the middle of the keyboard, each key held a
  // 32nd into the next as a player's legato does.
  cases.push_back({"leaping left hand played legato",
                   Texture()
                       .Line(kLower, 0, kQuarter, {36, 55, 43, 55, 41, 57, 43, 59})
                       .Line(kUpper, 0, kHalf, {72, 76, 74, 71})
                       .Held(kSixteenth / 2)});

  for (const Case& c : cases) {
    const Hands hands = SplitHands(c.texture.Notes());
    EXPECT_FALSE(hands.lower.empty()) << c.what;
    EXPECT_EQ(c.texture.WrongHands(hands), "") << c.what;
    EXPECT_TRUE(std::is_sorted(hands.upper.begin(), hands.upper.end(),
                               [](const GridNote& a, const GridNote& b) {
                                 return a.start < b.start || (a.start == b.start && a.key < b.key);
                               }))
        << c.what;
  }
}

TEST(HandSplit, OneHandedPartsStayWhole) {
  struct Case {
    const char* what;
    Texture texture;
  };
  std::vector<Case> cases;
  cases.push_back({"melody with leaps, held legato",
                   Texture()
                       .Line(kUpper, 0, kEighth,
                             {60, 64, 67, 72, 84, 79, 76, 72, 67, 79, 60, 72, 81, 77, 74, 71})
                       .Held(kEighth / 2)});
  cases.push_back({"walking bass", Texture().Line(kUpper, 0, kQuarter,
                                                  {28, 31, 33, 35, 36, 40, 43, 45, 47, 45, 43, 40,
                                                   38, 43, 47, 50})});
  // Chords that never spread wider than an octave and a half step, however high they go.
  cases.push_back({"narrow chords", Texture().Chords(kUpper, 0, kQuarter,
                                                     {{52, 56, 59, 64},
                                                      {57, 61, 64, 69},
                                                      {59, 63, 66, 71},
                                                      {55, 59, 62, 67},
                                                      {48, 52, 55, 60},
                                                      {60, 64, 67, 72},
                                                      {53, 57, 60, 65},
                                                      {55, 59, 62, 67}})});
  // A melody held over one wide leap, once: not two hands.
  cases.push_back({"one wide overlap",
                   Texture()
                       .Line(kUpper, 0, kQuarter, {48, 64, 67, 65, 64, 62, 60, 59, 60, 62, 64, 65})
                       .Held(kQuarter)});
  cases.push_back({"nothing", Texture()});

  for (const Case& c : cases) {
    const GridNotes notes = c.texture.Notes();
    const Hands hands = SplitHands(notes);
    EXPECT_TRUE(hands.lower.empty()) << c.what;
    EXPECT_EQ(hands.upper.size(), notes.size()) << c.what;
  }
}

// The notes of a track of an imported song on the grid.
GridNotes NotesOfTrack(const Track& track) {
  GridNotes notes;
  int64_t barStart = 0;
  for (const auto& bar : track.bars) {
    for (const Note& note : bar->notes) {
      if (note.attributes & NoteRest) continue;
      GridNote grid;
      grid.start = (barStart + note.position) * GridPer64th;
      grid.end = grid.start + note.duration * GridPer64th;
      grid.key = static_cast<uint8_t>(note.pitch + 12);
      notes.push_back(grid);
    }
    barStart += bar->length;
  }
  std::sort(notes.begin(), notes.end(), [](const GridNote& a, const GridNote& b) {
    return a.start < b.start || (a.start == b.start && a.key < b.key);
  });
  return notes;
}

std::string ReadFixture(const std::string& name) {
  std::ifstream in(test::Fixture(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fixtures hold no piano played by two hands on one channel. A real melody and a real
// bass line of one song, played as one part, are the closest: the split must hand each of them
// back, although the melody reaches down into the bass line's range.
TEST(HandSplit, RealMelodyAndBassPlayedAsOnePart) {
  Song song;
  NewSong(song, 1);
  test::RecordingUi ui;
  DecodeMidiFile(song, ReadFixture("MainTheme.mid"), ui, "MainTheme.mid",
                 MidiImportOptions::Plain());
  ASSERT_EQ(song.tracks[0].name.ToUtf8(), "Lead_Square");
  ASSERT_EQ(song.tracks[2].name.ToUtf8(), "Bass_Tri");
  const GridNotes lead = NotesOfTrack(song.tracks[0]);
  const GridNotes bass = NotesOfTrack(song.tracks[2]);
  ASSERT_GT(lead.size(), 200u);
  ASSERT_GT(bass.size(), 100u);
  // Each alone is one hand's part.
  EXPECT_TRUE(SplitHands(lead).lower.empty());
  EXPECT_TRUE(SplitHands(bass).lower.empty());

  Texture both;
  for (const GridNote& n : lead)
    both.Line(kUpper, static_cast<int>(n.start), static_cast<int>(n.end - n.start), {n.key});
  for (const GridNote& n : bass)
    both.Line(kLower, static_cast<int>(n.start), static_cast<int>(n.end - n.start), {n.key});
  const GridNotes notes = both.Notes();
  ASSERT_EQ(notes.size(), lead.size() + bass.size()) << "the two parts share a note";
  const Hands hands = SplitHands(notes);
  ASSERT_FALSE(hands.lower.empty());
  const std::string wrong = both.WrongHands(hands);
  const auto wrongCount = std::count(wrong.begin(), wrong.end(), '\n');
  // At least 99 % of the notes go back to the part they came from (a split at middle c misses
  // more of the melody's low notes).
  EXPECT_LE(wrongCount * 100, static_cast<long>(notes.size())) << wrong;

  // Few hand jumps: the melody's next note seldom lands in the other hand.
  std::map<std::pair<int64_t, int>, bool> inUpper;
  for (const GridNote& n : hands.upper) inUpper[{n.start, n.key}] = true;
  int jumps = 0;
  for (size_t i = 1; i < lead.size(); ++i) {
    if (inUpper.count({lead[i].start, lead[i].key}) !=
        inUpper.count({lead[i - 1].start, lead[i - 1].key})) {
      ++jumps;
    }
  }
  EXPECT_LE(jumps * 50, static_cast<int>(lead.size()));
}

// Real single-instrument parts, one per chunk, stay one hand.
TEST(HandSplit, RealOneInstrumentPartsStayWhole) {
  for (const char* file : {"MainTheme.mid", "Temple.mid", "Homage.mid", "ItIs.mid"}) {
    Song song;
    NewSong(song, 1);
    test::RecordingUi ui;
    DecodeMidiFile(song, ReadFixture(file), ui, file, MidiImportOptions::Plain());
    for (size_t t = 0; t < song.tracks.size(); ++t) {
      const GridNotes notes = NotesOfTrack(song.tracks[t]);
      EXPECT_TRUE(SplitHands(notes).lower.empty()) << file << " track " << t;
    }
  }
}

}  // namespace
}  // namespace quavel
