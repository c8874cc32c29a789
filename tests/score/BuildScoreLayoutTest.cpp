// The full layout run on small songs: staves, columns, rests, accidentals, clefs, time
// signatures, runs, repeat room and lyrics.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <thread>

#include "model/SongFile.h"
#include "tests/score/LayoutSongs.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/SongBuilder.h"

namespace quavel::test {
namespace {

// Runs `run` on a new thread and returns once that thread is asleep inside it (waiting for a
// lock, or in a wait loop): the moment the test wants to act while the run waits. The thread's
// state comes from /proc; the run must not sleep before the wait the test is after.
std::thread StartAndWaitUntilAsleep(std::function<void()> run) {
  std::atomic<pid_t> tid{0};
  std::thread thread([&tid, run = std::move(run)] {
    tid = static_cast<pid_t>(::syscall(SYS_gettid));
    run();
  });
  while (tid == 0) std::this_thread::yield();
  const std::string stat = "/proc/self/task/" + std::to_string(tid.load()) + "/stat";
  for (;;) {
    std::ifstream in(stat);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // "tid (name) S ...": the state follows the name's closing bracket.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) break;  // the thread has ended
    if (text[close + 2] == 'S' || text[close + 2] == 'D') break;
    std::this_thread::yield();
  }
  return thread;
}

// Pitches by name in the octave of middle c (pitch 48).
constexpr int C = 48, Cis = 49, D = 50, E = 52, F = 53, Fis = 54, G = 55, A = 57, B = 59;

TEST(BuildScoreLayout, QuarterNoteAndRestsInFourFour) {
  auto song = NewTestSong();
  AddBar(*song, 0, {{0, 16, C}});
  ASSERT_TRUE(BuildScoreLayout(*song));
  const BarColumn& column = ColumnOf(*song, 0);
  EXPECT_EQ(SlotPositions(column), (std::vector<int>{0, 16, 48}));
  EXPECT_EQ(
      PiecesOf(column, 0),
      (std::vector<Piece>{{0, 16, 35, 0, 0}, {16, 32, 0, 0, NoteRest}, {48, 16, 0, 0, NoteRest}}));
  EXPECT_EQ(column.showTimeSignature, 1);
  EXPECT_EQ(column.units(), 4);
}

TEST(BuildScoreLayout, LongNoteTiedAcrossPiecesInSixFour) {
  auto song = NewTestSong();
  AddBar(*song, 0, {{0, 80, G}}, {6, 4});
  ASSERT_TRUE(BuildScoreLayout(*song));
  const BarColumn& column = ColumnOf(*song, 0);
  EXPECT_EQ(column.length, 96);
  EXPECT_EQ(PiecesOf(column, 0),
            (std::vector<Piece>{
                {0, 64, 39, 0, NoteLegato}, {64, 16, 39, 0, 0}, {80, 16, 0, 0, NoteRest}}));
  EXPECT_EQ(SlotAt(column, 0).legato[0], (std::array<uint8_t, 3>{1, 39, 39}));
  EXPECT_EQ(SlotAt(column, 64).legato[0][LegatoCount], 0);
}

struct RestCase {
  const char* name;
  int numerator, denominator;
  std::vector<N> notes;
  std::vector<std::pair<int, int>> rests;  // position, value
};

TEST(BuildScoreLayout, RestsFillEveryFreeStretchLargestFirst) {
  const RestCase cases[] = {
      {"empty 4/4", 4, 4, {}, {{0, 64}}},
      {"empty 3/4", 3, 4, {}, {{0, 32}, {32, 16}}},
      {"empty 6/8", 6, 8, {}, {{0, 32}, {32, 16}}},
      {"gap in the middle", 4, 4, {{40, 24, C}, {0, 8, C}}, {{8, 32}}},
      {"triplet eighth sounds 5",
       4,
       4,
       {{0, 8, C, NoteTriplet}},
       {{5, 32}, {37, 16}, {53, 8}, {61, 2}, {63, 1}}},
      {"triplet quarter sounds 11", 2, 4, {{0, 16, C, NoteTriplet}}, {{11, 16}, {27, 4}, {31, 1}}},
      {"note past the bar end", 2, 4, {{16, 64, C}}, {{0, 16}}},
      {"chord counts once", 2, 4, {{0, 8, E}, {0, 16, C}}, {{16, 16}}},
  };
  for (const RestCase& c : cases) {
    auto song = NewTestSong();
    AddBar(*song, 0, c.notes, {c.numerator, c.denominator});
    ASSERT_TRUE(BuildScoreLayout(*song));
    std::vector<std::pair<int, int>> rests;
    for (const Piece& p : PiecesOf(ColumnOf(*song, 0), 0)) {
      if (p.attributes & NoteRest) {
        rests.push_back({p.position, p.duration});
        EXPECT_EQ(p.step, 0) << c.name;
      }
    }
    EXPECT_EQ(rests, c.rests) << c.name;
  }
}

TEST(BuildScoreLayout, ShorterTrackGetsWholeBarRests) {
  auto song = NewTestSong();
  AddBar(*song, 0, {{0, 64, C}});
  AddBar(*song, 0, {{0, 64, C}});
  AddBar(*song, 1, {{0, 64, E}});
  ASSERT_TRUE(BuildScoreLayout(*song));
  EXPECT_EQ(LayoutValuesOf(*song).columnCount, 2);
  EXPECT_EQ(PiecesOf(ColumnOf(*song, 1), 1), (std::vector<Piece>{{0, 64, 0, 0, NoteRest}}));
}

struct AccidentalCase {
  const char* name;
  int key;
  std::vector<N> notes;          // one after another in time, the latest first
  std::vector<int> steps;        // written steps, in time order
  std::vector<int> accidentals;  // printed accidentals, in time order
};

TEST(BuildScoreLayout, AccidentalsFollowKeyAndEarlierSigns) {
  const AccidentalCase cases[] = {
      {"key 1: f sharp twice", 1, {{16, 16, Fis}, {0, 16, Fis}}, {38, 38}, {0, 0}},
      {"key 1: f, f sharp, f",
       1,
       {{32, 16, F}, {16, 16, Fis}, {0, 16, F}},
       {38, 38, 38},
       {2, 1, 2}},
      {"key 1: f in another octave", 1, {{0, 16, F + 12}}, {45}, {2}},
      {"key 0: c sharp twice", 0, {{16, 16, Cis}, {0, 16, Cis}}, {35, 35}, {1, 0}},
      {"key 0: c sharp, c, c sharp",
       0,
       {{32, 16, Cis}, {16, 16, C}, {0, 16, Cis}},
       {35, 35, 35},
       {1, 2, 1}},
      {"key 0: c sharp, c, c",
       0,
       {{32, 16, C}, {16, 16, C}, {0, 16, Cis}},
       {35, 35, 35},
       {1, 2, 0}},
      {"key 0: plain notes", 0, {{32, 16, E}, {16, 16, D}, {0, 16, C}}, {35, 36, 37}, {0, 0, 0}},
      {"key 8: c sharp is d flat", 8, {{0, 16, Cis}}, {36}, {0}},
      {"key 8: d after d flat", 8, {{16, 16, D}, {0, 16, Cis}}, {36, 36}, {0, 2}},
      {"key 11: b flat from the key", 11, {{16, 16, B}, {0, 16, B - 1}}, {41, 41}, {0, 2}},
      {"key 0: flat key spelling off", 0, {{0, 16, B - 1}}, {40}, {1}},
      {"key 10: e flat and a flat", 10, {{16, 16, A - 1}, {0, 16, E - 1}}, {37, 40}, {0, 3}},
      {"key 6: e needs a natural, f sharp none", 6, {{16, 16, Fis}, {0, 16, E}}, {37, 38}, {2, 0}},
  };
  for (const AccidentalCase& c : cases) {
    auto song = NewTestSong();
    song->info.key = static_cast<int16_t>(c.key);
    AddBar(*song, 0, c.notes);
    ASSERT_TRUE(BuildScoreLayout(*song));
    std::vector<int> steps, accidentals;
    for (const Piece& p : NotesOf(ColumnOf(*song, 0), 0)) {
      steps.push_back(p.step);
      accidentals.push_back(p.accidental);
    }
    EXPECT_EQ(steps, c.steps) << c.name;
    EXPECT_EQ(accidentals, c.accidentals) << c.name;
  }
}

TEST(BuildScoreLayout, ChordNotesAreNotLaterThanEachOther) {
  // The c sharp's sign carries to the later c, which needs a natural; the c an octave up in
  // the same chord is no later note and prints nothing.
  auto song = NewTestSong();
  AddBar(*song, 0, {{16, 16, C}, {0, 16, C + 12}, {0, 16, Cis}});
  ASSERT_TRUE(BuildScoreLayout(*song));
  const auto& chord = SlotAt(ColumnOf(*song, 0), 0).staffNotes[0];
  ASSERT_EQ(chord.size(), 2u);
  EXPECT_EQ(chord[0].step, 35);
  EXPECT_EQ(chord[0].accidental, 1);
  EXPECT_EQ(chord[1].step, 42);
  EXPECT_EQ(chord[1].accidental, 0);
  EXPECT_EQ(SlotAt(ColumnOf(*song, 0), 16).staffNotes[0].front().accidental, 2);
}

TEST(BuildScoreLayout, AccidentalsStartAgainInEveryBarAndStaff) {
  auto song = NewTestSong();
  AddBar(*song, 0, {{0, 16, Cis}});
  AddBar(*song, 0, {{0, 16, Cis}});
  AddBar(*song, 1, {{16, 16, C}});
  ASSERT_TRUE(BuildScoreLayout(*song));
  EXPECT_EQ(NotesOf(ColumnOf(*song, 1), 0).front().accidental, 1);
  EXPECT_EQ(NotesOf(ColumnOf(*song, 0), 1).front().accidental, 0);
}

TEST(BuildScoreLayout, ClefOffsetsMoveNotesNotRests) {
  const int offsets[] = {0, 7, 12, 10, 2, 4, 6, 8};
  for (int clef = 0; clef < 8; ++clef) {
    auto song = NewTestSong();
    song->tracks[0].clef = static_cast<uint8_t>(clef);
    AddBar(*song, 0, {{0, 32, C}});
    ASSERT_TRUE(BuildScoreLayout(*song));
    EXPECT_EQ(LayoutValuesOf(*song).staffClef[0], clef);
    EXPECT_EQ(PiecesOf(ColumnOf(*song, 0), 0),
              (std::vector<Piece>{{0, 32, 35 + offsets[clef], 0, 0}, {32, 32, 0, 0, NoteRest}}))
        << "clef " << clef;
  }
  // The d below middle c sits on the middle line of a bass staff, like the treble's h.
  auto song = NewTestSong();
  song->tracks[0].clef = 2;
  AddBar(*song, 0, {{0, 64, D - 12}});
  ASSERT_TRUE(BuildScoreLayout(*song));
  EXPECT_EQ(NotesOf(ColumnOf(*song, 0), 0).front().step, PitchToStep(B).step);
}

TEST(BuildScoreLayout, UnknownClefAndKeyCodesMoveNothing) {
  auto song = NewTestSong();
  song->tracks[0].clef = 200;
  song->info.key = 40;
  AddBar(*song, 0, {{0, 64, Cis}});
  ASSERT_TRUE(BuildScoreLayout(*song));
  EXPECT_EQ(NotesOf(ColumnOf(*song, 0), 0), (std::vector<Piece>{{0, 64, 35, 1, 0}}));
}

TEST(BuildScoreLayout, TimeSignatureShownWhereItChanges) {
  auto song = NewTestSong();
  AddBar(*song, 0, {}, {4, 4});
  AddBar(*song, 0, {}, {4, 4});
  AddBar(*song, 0, {}, {3, 4});
  AddBar(*song, 0, {}, {3, 4});
  AddBar(*song, 0, {}, {3, 8});
  AddBar(*song, 0, {}, {4, 4});
  ASSERT_TRUE(BuildScoreLayout(*song));
  std::vector<int> shown;
  for (int c = 0; c < 6; ++c) shown.push_back(ColumnOf(*song, c).showTimeSignature);
  EXPECT_EQ(shown, (std::vector<int>{1, 0, 1, 0, 1, 1}));
  EXPECT_EQ(ColumnOf(*song, 0).units(), 2);  // a whole rest and the signature
  EXPECT_EQ(ColumnOf(*song, 1).units(), 1);
}

TEST(BuildScoreLayout, StavesForVisibleTracksWithBars) {
  auto song = NewTestSong();
  AddBar(*song, 1);
  AddBar(*song, 2);  // hidden
  AddBar(*song, 4);
  AddBar(*song, 4);
  AddBar(*song, 4);
  AddBar(*song, 5);
  song->tracks[2].visible = 0;
  for (int b = 0; b < 5; ++b) AddBar(*song, 2);  // hidden bars do not widen the score
  song->tracks[4].clef = 2;
  song->tracks[4].staffSize = 7.0f;
  song->tracks[5].staffSize = 4.0f;
  ASSERT_TRUE(BuildScoreLayout(*song));
  const LayoutValues& s = LayoutValuesOf(*song);
  EXPECT_EQ(s.staffCount, 3);
  const int expected[TrackCount] = {112, 0,   112, 112, 1,   2,   112, 112,
                                    112, 112, 112, 112, 112, 112, 112, 112};
  for (int t = 0; t < TrackCount; ++t) EXPECT_EQ(s.trackStaff[t], expected[t]) << t;
  EXPECT_EQ(s.staffClef[1], 2);
  EXPECT_FLOAT_EQ(s.staffHeight[1], 7.0f);
  EXPECT_FLOAT_EQ(s.staffSpace[1], 1.75f);
  EXPECT_FLOAT_EQ(s.staffSpace[2], 1.0f);
  EXPECT_FLOAT_EQ(s.maxStaffHeight, 7.0f);
  EXPECT_EQ(s.columnCount, 3);
  EXPECT_EQ(LayoutOf(*song)->columns.size(), 3u);
}

TEST(BuildScoreLayout, TempoWordsAndDynamicsWhereTheClassChanges) {
  auto song = NewTestSong();
  const int tempos[] = {100, 100, 120, 120, 100};
  const int volumes[] = {127, 127, 20, 20, 127};
  for (int b = 0; b < 5; ++b) {
    AddBar(*song, 0, {}, {.tempo = tempos[b], .volume = volumes[b]});
  }
  for (int b = 0; b < 3; ++b) AddBar(*song, 3);  // second staff: same volume throughout
  ASSERT_TRUE(BuildScoreLayout(*song));
  std::vector<int> tempo, dyn0, dyn1;
  for (int c = 0; c < 5; ++c) {
    tempo.push_back(ColumnOf(*song, c).tempoMark);
    dyn0.push_back(ColumnOf(*song, c).dynamics[0]);
    dyn1.push_back(ColumnOf(*song, c).dynamics[1]);
  }
  // Tracks are walked in order; the later track's tempo of the same bar overwrites.
  EXPECT_EQ(tempo, (std::vector<int>{7, 0, 0, 0, 7}));
  EXPECT_EQ(dyn0, (std::vector<int>{4, 0, 1, 0, 4}));
  EXPECT_EQ(dyn1, (std::vector<int>{4, 0, 0, 0, 0}));
}

TEST(BuildScoreLayout, TempoWordsOnlyWhereTheTempoChanges) {
  struct BarTempo {
    int tempo, numerator, denominator;
  };
  const BarTempo bars[] = {
      {100, 4, 4},  // 400: "Marcia"
      {100, 3, 8},  // the metre alone changes (800 would be "Presto"): no word
      {60, 3, 8},   // 480: "Vivace"
      {60, 4, 4},   // 240 would be "Adagio": no word
      {101, 4, 4},  // 404: "Marcia" again after "Vivace"
      {102, 4, 4},  // 408: "Marcia" stands already
      {120, 4, 4},  // 480: "Vivace"
  };
  auto song = NewTestSong();
  for (const BarTempo& b : bars) {
    AddBar(*song, 0, {},
           {.numerator = b.numerator, .denominator = b.denominator, .tempo = b.tempo});
  }
  ASSERT_TRUE(BuildScoreLayout(*song));
  std::vector<int> marks;
  for (int c = 0; c < 7; ++c) marks.push_back(ColumnOf(*song, c).tempoMark);
  EXPECT_EQ(marks, (std::vector<int>{7, 0, 10, 0, 7, 0, 10}));
}

TEST(BuildScoreLayout, ANoteRunningPastItsBarIsTiedIntoTheNextBars) {
  auto song = NewTestSong();
  AddBar(*song, 0, {{32, 128, E, NoteBeam | NoteStaccato}});  // 32 here, 64 and 32 after
  AddBar(*song, 0);
  AddBar(*song, 0, {{48, 16, G}});
  AddBar(*song, 0, {{48, 48, C}});  // the last bar: cut at its end, no tie
  ASSERT_TRUE(BuildScoreLayout(*song));
  const uint16_t tie = NoteLegato;
  EXPECT_EQ(NotesOf(ColumnOf(*song, 0), 0),
            (std::vector<Piece>{{32, 32, 37, 0, NoteBeam | NoteStaccato | tie}}));
  EXPECT_EQ(NotesOf(ColumnOf(*song, 1), 0), (std::vector<Piece>{{0, 64, 37, 0, tie}}));
  EXPECT_EQ(NotesOf(ColumnOf(*song, 2), 0),
            (std::vector<Piece>{{0, 32, 37, 0, 0}, {48, 16, 39, 0, 0}}));
  EXPECT_EQ(NotesOf(ColumnOf(*song, 3), 0), (std::vector<Piece>{{48, 16, 35, 0, 0}}));
  // No slot lies past a bar's end, and the tie runs from the note to the bar's end.
  for (int c = 0; c < 4; ++c) EXPECT_LT(ColumnOf(*song, c).slots.back()->position, 64) << c;
  EXPECT_EQ(SlotAt(ColumnOf(*song, 0), 32).legato[0], (std::array<uint8_t, 3>{1, 37, 37}));
  EXPECT_EQ(SlotAt(ColumnOf(*song, 1), 0).legato[0][LegatoCount], 1);
  // The song keeps the note as it was.
  const Note& note = song->tracks[0].bars[0]->notes.front();
  EXPECT_EQ(note.duration, 128);
  EXPECT_EQ(note.attributes, NoteBeam | NoteStaccato);
  EXPECT_EQ(song->tracks[0].bars[1]->notes.size(), 0u);
}

TEST(BuildScoreLayout, BeamedEighthsMeasureStartEndAndExtreme) {
  auto song = NewTestSong();
  AddBar(*song, 0, {{8, 8, C + 12}, {0, 8, F, NoteBeam}});  // steps 38 and 42
  ASSERT_TRUE(BuildScoreLayout(*song));
  const TimeSlot& first = SlotAt(ColumnOf(*song, 0), 0);
  EXPECT_EQ(first.binding[0], (std::array<uint8_t, 3>{1, 42, 42}));
  EXPECT_EQ(first.legato[0][LegatoStart], 38);
  EXPECT_EQ(first.legato[0][LegatoCount], 0);
  EXPECT_EQ(SlotAt(ColumnOf(*song, 0), 8).binding[0][BindingCount], 0);
}

struct RunCase {
  const char* name;
  std::vector<N> notes;
  uint16_t kind;  // NoteLegato or NoteBeam, on the notes that carry it in `notes`
  std::array<uint8_t, 3> legato;
  std::array<uint8_t, 3> binding;
};

TEST(BuildScoreLayout, ArcRunsTakeLowNotesBelowAndHighNotesAbove) {
  const uint16_t L = NoteLegato, Bm = NoteBeam;
  const RunCase cases[] = {
      // Low run: start and end at the lowest notes.
      {"slur below", {{16, 16, A}, {16, 16, E}, {0, 16, G}, {0, 16, C, L}}, L, {1, 35, 37}, {}},
      // High run: the highest notes.
      {"slur above",
       {{16, 16, G + 12}, {16, 16, E + 12}, {0, 16, C + 12}, {0, 16, A + 12, L}},
       L,
       {1, 47, 46},
       {}},
      // Three notes beamed downwards: extreme is the lowest step of the run.
      {"beam down",
       {{16, 8, B + 12}, {8, 8, G + 12, Bm}, {0, 8, C + 24, Bm}},
       Bm,
       {0, 49, 0},
       {2, 48, 46}},
      // Upwards: extreme is the highest step.
      {"beam up", {{16, 8, E}, {8, 8, A, Bm}, {0, 8, C, Bm}}, Bm, {0, 35, 0}, {2, 37, 40}},
      // The closing slot holds only a rest: the arc ends level with its start.
      {"closing rest", {{0, 8, E, L}}, L, {1, 37, 37}, {}},
      {"closing rest under a beam", {{0, 8, A + 12, Bm}}, Bm, {0, 47, 0}, {1, 47, 47}},
      // Marked up to the last slot of the bar: the last slot measured gives the end.
      {"marked to the end", {{32, 32, G, L}, {0, 32, E, L}}, L, {2, 37, 39}, {}},
      // The bar's only slot: no closing slot at all.
      {"single slot", {{0, 64, E, L}}, L, {1, 37, 37}, {}},
      // A rest note inside a beamed run does not pull the beam down to step 0.
      {"rest in run",
       {{16, 8, B + 12}, {8, 8, C, Bm | NoteRest}, {0, 8, C + 24, Bm}},
       Bm,
       {0, 49, 0},
       {2, 48, 48}},
  };
  for (const RunCase& c : cases) {
    auto song = NewTestSong();
    AddBar(*song, 0, c.notes);
    ASSERT_TRUE(BuildScoreLayout(*song));
    const TimeSlot& first = SlotAt(ColumnOf(*song, 0), 0);
    EXPECT_EQ(first.legato[0], c.legato) << c.name;
    EXPECT_EQ(first.binding[0], c.binding) << c.name;
    // Every mark is used up: no later slot starts a run of its own.
    for (size_t i = 1; i < ColumnOf(*song, 0).slots.size(); ++i) {
      const TimeSlot& later = *ColumnOf(*song, 0).slots[i];
      EXPECT_EQ(later.legato[0][LegatoCount], 0) << c.name;
      EXPECT_EQ(later.binding[0][BindingCount], 0) << c.name;
    }
  }
}

TEST(BuildScoreLayout, RunsAreMeasuredOnTheirOwnStaff) {
  auto song = NewTestSong();
  AddBar(*song, 0, {{16, 16, A + 12}, {0, 16, E, NoteLegato}});
  AddBar(*song, 1, {{16, 16, C}});  // a low note on another staff in the closing slot
  ASSERT_TRUE(BuildScoreLayout(*song));
  const TimeSlot& first = SlotAt(ColumnOf(*song, 0), 0);
  EXPECT_EQ(first.legato[0], (std::array<uint8_t, 3>{1, 37, 47}));
  EXPECT_EQ(first.legato[1][LegatoCount], 0);
}

TEST(BuildScoreLayout, TripletRunsCountConsecutiveSlots) {
  auto song = NewTestSong();
  AddBar(*song, 0,
         {{32, 8, G, NoteTriplet},
          {16, 16, F},
          {10, 8, E, NoteTriplet},
          {5, 8, D, NoteTriplet},
          {0, 8, C, NoteTriplet}});
  ASSERT_TRUE(BuildScoreLayout(*song));
  const BarColumn& column = ColumnOf(*song, 0);
  std::vector<std::pair<int, int>> runs;
  for (const auto& slot : column.slots) runs.push_back({slot->position, slot->triplet[0]});
  // The rest at 15 (after the third triplet's five 64ths) ends the first run.
  EXPECT_EQ(
      runs,
      (std::vector<std::pair<int, int>>{
          {0, 3}, {5, 0}, {10, 0}, {15, 0}, {16, 0}, {32, 1}, {37, 0}, {53, 0}, {61, 0}, {63, 0}}));
}

TEST(BuildScoreLayout, RepeatRoomBeforeAndAfterTheBar) {
  auto song = NewTestSong();
  AddBar(*song, 0, {{48, 16, C}, {32, 16, C}, {16, 16, C}, {0, 16, C}},
         {.flags = BarRepeatStart | BarRepeatEnd});
  ASSERT_TRUE(BuildScoreLayout(*song));
  const BarColumn& column = ColumnOf(*song, 0);
  EXPECT_EQ(SlotPositions(column), (std::vector<int>{-1, 0, 16, 32, 48, 120}));
  EXPECT_EQ(column.slotCount, 6);
  EXPECT_EQ(column.flags, BarRepeatStart | BarRepeatEnd);
  for (int s = 0; s < MaxStaves; ++s) {
    EXPECT_TRUE(SlotAt(column, -1).staffNotes[s].empty());
    EXPECT_TRUE(SlotAt(column, 120).staffNotes[s].empty());
  }
}

TEST(BuildScoreLayout, RepeatEndInLongBarsKeepsEveryNote) {
  // 8/4: 128 64ths. A note at 120 keeps its slot; the repeat slot follows the bar.
  auto song = NewTestSong();
  AddBar(*song, 0, {{120, 8, E}, {64, 56, D}, {0, 64, C}},
         {.numerator = 8, .denominator = 4, .flags = BarRepeatEnd});
  // A note that runs past the end of the track's last bar is written up to the bar's end; the
  // repeat slot follows.
  AddBar(*song, 0, {{60, 68, G}, {0, 60, C}}, {.flags = BarRepeatEnd});
  ASSERT_TRUE(BuildScoreLayout(*song));
  const BarColumn& longBar = ColumnOf(*song, 0);
  EXPECT_EQ(SlotPositions(longBar), (std::vector<int>{0, 64, 112, 120, 128}));
  EXPECT_EQ(NotesOf(longBar, 0).back(), (Piece{120, 8, 37, 0, 0}));
  EXPECT_TRUE(SlotAt(longBar, 128).staffNotes[0].empty());

  const BarColumn& overrunBar = ColumnOf(*song, 1);
  EXPECT_EQ(SlotPositions(overrunBar), (std::vector<int>{0, 48, 60, 120}));
  EXPECT_EQ(NotesOf(overrunBar, 0).back(), (Piece{60, 4, 39, 0, 0}));
}

TEST(BuildScoreLayout, LyricsAttachToSlotsAndMakeTheirOwn) {
  auto song = NewTestSong();
  Bar& bar = AddBar(*song, 3, {{32, 32, E}, {0, 32, C}});
  LyricEntry atNote = NewLyricEntry();
  atNote.position = 32;
  atNote.verses[0] = Cp850String::FromUtf8("Lied");
  atNote.verses[2] = Cp850String::FromUtf8("drei");
  LyricEntry between = NewLyricEntry();
  between.position = 40;
  between.verses[1] = Cp850String::FromUtf8("zwei");
  LinkAtHead(bar.lyrics, atNote);
  LinkAtHead(bar.lyrics, between);
  ASSERT_TRUE(BuildScoreLayout(*song));
  const BarColumn& column = ColumnOf(*song, 0);
  EXPECT_EQ(SlotPositions(column), (std::vector<int>{0, 32, 40}));
  const TimeSlot& at = SlotAt(column, 32);
  ASSERT_NE(at.lyrics[0][0], nullptr);
  EXPECT_STREQ(at.lyrics[0][0], "Lied");
  EXPECT_EQ(at.lyrics[0][1], nullptr);
  EXPECT_STREQ(at.lyrics[0][2], "drei");
  EXPECT_STREQ(SlotAt(column, 40).lyrics[0][1], "zwei");
  EXPECT_EQ(SlotAt(column, 40).lyrics[0][0], nullptr);
  // The slot keeps its own copy: the layout outlives the bar it was made from.
  song->tracks[3].bars.clear();
  EXPECT_STREQ(at.lyrics[0][0], "Lied");
  AddBar(*song, 3, {{32, 32, E}, {0, 32, C}});

  song->settings.showLyrics = 0;
  ASSERT_TRUE(BuildScoreLayout(*song));
  EXPECT_EQ(SlotPositions(ColumnOf(*song, 0)), (std::vector<int>{0, 32}));
  EXPECT_EQ(SlotAt(ColumnOf(*song, 0), 32).lyrics[0][0], nullptr);
}

TEST(BuildScoreLayout, RunStateAndRepeatedRuns) {
  auto song = NewTestSong();
  AddBar(*song, 0, {{0, 16, C}});
  song->settings.currentPage = 3;
  song->settings.viewOriginX = 12.0f;
  song->settings.viewOriginY = 40.0f;
  RecordingUi ui;
  EventSem done;
  ASSERT_TRUE(BuildScoreLayout(*song, {&done, &ui}));
  EXPECT_EQ(LayoutValuesOf(*song).layoutBuilt, 1);
  EXPECT_EQ(song->layoutBusy, 0);
  EXPECT_TRUE(done.IsPosted());
  EXPECT_EQ(song->settings.currentPage, 1);
  EXPECT_EQ(song->settings.viewOriginX, 0.0f);
  EXPECT_EQ(song->settings.viewOriginY, 0.0f);
  EXPECT_EQ(ui.windowRedraws, 0);  // not in score mode
  EXPECT_EQ(ui.statusRefreshes, 1);

  // A second run replaces the columns instead of adding to them.
  song->editMode = ScoreMode;
  ASSERT_TRUE(BuildScoreLayout(*song, {.ui = &ui}));
  EXPECT_EQ(ui.windowRedraws, 1);
  EXPECT_EQ(PiecesOf(ColumnOf(*song, 0), 0).size(), 3u);
  EXPECT_EQ(ColumnOf(*song, 0).slotCount, 3);

  FreeScoreLayout(*song);
  EXPECT_EQ(LayoutValuesOf(*song).layoutBuilt, 0);
  EXPECT_TRUE(LayoutOf(*song)->columns.empty());
}

// The song file keeps the values of all sixteen staves: those a run does not use stay as a
// file or an earlier run left them, whether the run lays out the song or a copy of it.
TEST(BuildScoreLayout, StavesTheRunDoesNotUseKeepTheirStoredValues) {
  for (bool fromCopy : {false, true}) {
    SCOPED_TRACE(fromCopy ? "copy" : "song");
    auto song = NewTestSong();
    AddBar(*song, 0);
    StoredLayoutValues(*song).staffHeight[5] = 9.0f;
    StoredLayoutValues(*song).staffClef[5] = 3;
    ASSERT_TRUE(fromCopy ? BuildScoreLayoutFromCopy(*song) : BuildScoreLayout(*song));
    const LayoutValues& values = LayoutValuesOf(*song);
    EXPECT_EQ(values.staffCount, 1);
    EXPECT_EQ(values.trackStaff[0], 0);
    EXPECT_EQ(values.trackStaff[1], StaffNotShown);
    EXPECT_FLOAT_EQ(values.staffHeight[5], 9.0f);
    EXPECT_EQ(values.staffClef[5], 3);
  }
}

TEST(BuildScoreLayout, EmptySongHasOnePageAndNoSystems) {
  auto song = NewTestSong();
  AddBar(*song, 0);
  song->tracks[0].visible = 0;
  StoredLayoutValues(*song).staffHeight[0] =
      std::numeric_limits<float>::quiet_NaN();  // left by a file
  ASSERT_TRUE(BuildScoreLayout(*song));
  EXPECT_EQ(LayoutValuesOf(*song).maxStaffHeight, 0.0f);
  EXPECT_EQ(LayoutValuesOf(*song).systemHeight, 0.0f);
  EXPECT_EQ(LayoutValuesOf(*song).staffCount, 0);
  EXPECT_EQ(LayoutValuesOf(*song).columnCount, 0);
  EXPECT_EQ(LayoutValuesOf(*song).pageCount, 1);
  EXPECT_TRUE(LayoutOf(*song)->systems.empty());
}

TEST(BuildScoreLayout, WaitsWhileTheSongIsLoading) {
  auto song = NewTestSong();
  AddBar(*song, 0, {{0, 16, C}});
  song->loading = 1;
  std::atomic<bool> done{false};
  std::thread run = StartAndWaitUntilAsleep([&] {
    BuildScoreLayout(*song);
    done = true;
  });
  {
    auto lock = song->Lock();
    EXPECT_FALSE(done);
    EXPECT_EQ(LayoutValuesOf(*song).layoutBuilt, 0);
    song->loading = 0;
  }
  run.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(LayoutValuesOf(*song).layoutBuilt, 1);
}

// A run holds the song's lock from start to end: a run that another holder of the lock (the
// notebook on the GUI thread, or the layout worker) keeps waiting has not begun, while a second
// song lays out meanwhile with its own busy state.
TEST(BuildScoreLayout, RunsOnOneSongNeverOverlapAndEachSongKeepsItsOwnState) {
  auto first = NewTestSong();
  auto second = NewTestSong();
  for (int b = 0; b < 30; ++b) {
    AddBar(*first, 0, {{0, 16, C}});
    AddBar(*second, 1, {{0, 32, C}});
  }
  std::atomic<bool> firstDone{false};
  std::thread blocked;
  {
    auto held = first->Lock();
    blocked = StartAndWaitUntilAsleep([&] {
      BuildScoreLayout(*first);
      firstDone = true;
    });
    ASSERT_TRUE(BuildScoreLayout(*second));  // on this thread, while the first waits
    EXPECT_EQ(LayoutValuesOf(*second).layoutBuilt, 1);
    EXPECT_EQ(second->layoutBusy, 0);
    EXPECT_FALSE(firstDone);
    EXPECT_EQ(LayoutValuesOf(*first).layoutBuilt, 0);
    EXPECT_EQ(first->layoutBusy, 0);
  }
  blocked.join();
  EXPECT_EQ(LayoutValuesOf(*first).layoutBuilt, 1);
  EXPECT_EQ(LayoutValuesOf(*first).columnCount, 30);
  EXPECT_EQ(first->layoutBusy, 0);
}

// Full runs and re-breaks of one song on two threads at once leave the same layout as a single
// run (under AddressSanitizer an overlap shows up as a use after free of the columns).
TEST(BuildScoreLayout, FullRunsAndBreaksOnTwoThreadsLeaveAWholeLayout) {
  auto song = NewTestSong();
  for (int b = 0; b < 40; ++b) AddBar(*song, 0, {{0, 16, C}, {16, 8, C + 2}});
  std::thread worker([&] {
    for (int i = 0; i < 40; ++i) BuildScoreLayout(*song);
  });
  for (int i = 0; i < 40; ++i) {
    BreakSystems(*song);
    BuildScoreLayout(*song);
  }
  worker.join();
  auto single = NewTestSong();
  for (int b = 0; b < 40; ++b) AddBar(*single, 0, {{0, 16, C}, {16, 8, C + 2}});
  ASSERT_TRUE(BuildScoreLayout(*single));
  ASSERT_EQ(LayoutOf(*song)->systems.size(), LayoutOf(*single)->systems.size());
  EXPECT_EQ(LayoutValuesOf(*song).columnCount, 40);
  EXPECT_EQ(LayoutValuesOf(*song).pageCount, LayoutValuesOf(*single).pageCount);
  EXPECT_EQ(song->layoutBusy, 0);
}

// A song with something for every layout value: a hidden track, clefs, staff sizes, labels,
// lyrics, a bracket, a flat key, and layout values a file left behind.
std::unique_ptr<Song> VariedSong(int bars) {
  auto song = NewTestSong();
  song->info.key = 9;
  song->settings.brackets.push_back({0, 1, 1});
  StoredLayoutValues(*song).pageCount = 77;
  song->settings.viewOriginY = 40.0f;
  song->settings.currentPage = 5;
  for (int b = 0; b < bars; ++b) {
    Bar& bar = AddBar(*song, 0, {{0, 16, C}, {16, 8, Fis}, {24, 40, A}});
    LyricEntry entry = NewLyricEntry();
    entry.verses[0] = Cp850String::FromUtf8("la");
    LinkAtHead(bar.lyrics, entry);
    AddBar(*song, 1, {{0, 64, E}});
    AddBar(*song, 3, {{0, 32, G}, {32, 32, B}});
  }
  song->tracks[1].visible = 0;
  song->tracks[3].clef = 2;
  song->tracks[3].staffSize = 7.0f;
  song->tracks[3].name = Cp850String::FromUtf8("Violoncello und Kontrabass");
  return song;
}

// What a layout leaves in a song: the song file (settings block with every layout value, and
// each track's staff) and the systems.
void ExpectSameLayout(const Song& expected, const Song& actual) {
  const std::string wantFile = EncodeSongFile(expected);
  const std::string gotFile = EncodeSongFile(actual);
  const auto differ =
      std::mismatch(wantFile.begin(), wantFile.end(), gotFile.begin(), gotFile.end());
  EXPECT_TRUE(differ.first == wantFile.end() && differ.second == gotFile.end())
      << "the song files differ from byte " << (differ.first - wantFile.begin());
  const ScoreLayout* want = LayoutOf(expected);
  const ScoreLayout* got = LayoutOf(actual);
  ASSERT_TRUE(want && got);
  EXPECT_EQ(got->columns.size(), want->columns.size());
  EXPECT_EQ(got->staffScale, want->staffScale);
  ASSERT_EQ(got->systems.size(), want->systems.size());
  for (size_t i = 0; i < want->systems.size(); ++i) {
    EXPECT_EQ(got->systems[i].page, want->systems[i].page) << "system " << i;
    EXPECT_EQ(got->systems[i].firstColumn, want->systems[i].firstColumn) << "system " << i;
    EXPECT_EQ(got->systems[i].top, want->systems[i].top) << "system " << i;
  }
}

// A run on a copy leaves the song as a run on the song itself would: the first run and a run
// over an earlier layout.
TEST(BuildScoreLayout, ARunOnACopyLeavesTheSongAsARunOnTheSong) {
  auto direct = VariedSong(60);
  auto fromCopy = VariedSong(60);
  ASSERT_TRUE(BuildScoreLayout(*direct));
  ASSERT_TRUE(BuildScoreLayoutFromCopy(*fromCopy));
  ExpectSameLayout(*direct, *fromCopy);
  EXPECT_EQ(fromCopy->layoutBusy, 0);

  for (Song* song : {direct.get(), fromCopy.get()}) {
    song->tracks[1].visible = 1;
    song->settings.maxNotesPerLine = 12;
  }
  ASSERT_TRUE(BuildScoreLayout(*direct));
  ASSERT_TRUE(BuildScoreLayoutFromCopy(*fromCopy));
  ExpectSameLayout(*direct, *fromCopy);
}

// Lays out `song` on a copy on another thread and does `meanwhile` under the song's lock once
// the run has its copy and has not yet put its result in place (`layoutBusy` is 1 only then).
// False when the run was too quick to be caught there.
bool WhileARunOnACopyWorks(Song& song, const std::function<void()>& meanwhile) {
  std::atomic<bool> done{false};
  std::thread run([&] {
    BuildScoreLayoutFromCopy(song);
    done = true;
  });
  while (!song.layoutBusy && !done) std::this_thread::yield();
  bool caught = false;
  {
    auto lock = song.Lock();
    caught = song.layoutBusy != 0;
    if (caught) meanwhile();
  }
  run.join();
  return caught;
}

// The song is free while a run on its copy works: a re-break made then (as the settings
// notebook makes one after a change) is not overwritten by the run's older result.
TEST(BuildScoreLayout, ARunOnACopyDoesNotUndoALayoutMadeMeanwhile) {
  auto expected = VariedSong(400);
  expected->settings.maxNotesPerLine = 10;
  ASSERT_TRUE(BuildScoreLayout(*expected));
  bool caught = false;
  for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
    auto song = VariedSong(400);
    ASSERT_TRUE(BuildScoreLayout(*song));
    caught = WhileARunOnACopyWorks(*song, [&] {
      song->settings.maxNotesPerLine = 10;
      BreakSystems(*song);
    });
    if (caught) ExpectSameLayout(*expected, *song);
  }
  EXPECT_TRUE(caught);
}

// A page the user turns to while the run works stays shown; a run otherwise starts at page 1
// (see above).
TEST(BuildScoreLayout, ARunOnACopyKeepsThePageTurnedToMeanwhile) {
  bool caught = false;
  for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
    auto song = VariedSong(400);
    ASSERT_TRUE(BuildScoreLayout(*song));
    caught = WhileARunOnACopyWorks(*song, [&] {
      song->settings.currentPage = 3;
      song->settings.viewOriginY = -50.0f;
    });
    if (!caught) continue;
    EXPECT_EQ(song->settings.currentPage, 3);
    EXPECT_EQ(song->settings.viewOriginY, -50.0f);
    EXPECT_GE(LayoutValuesOf(*song).pageCount, 3);
  }
  EXPECT_TRUE(caught);
}

}  // namespace
}  // namespace quavel::test
