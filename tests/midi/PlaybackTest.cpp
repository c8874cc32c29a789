#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/AtomicFile.h"
#include "midi/BarTimeTable.h"
#include "midi/MidiFileWriter.h"
#include "midi/PlaybackFile.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScratchDirTest.h"
#include "tests/support/SongBuilder.h"

namespace quavel {
namespace {

using test::AddBar;

// A track's bars for the timing cases: tempo, meter and repeat flags per bar.
struct TimedBar {
  int track, tempo, numerator;
  uint8_t flags = 0;
};

struct TimingCase {
  const char* what;
  std::vector<TimedBar> bars;
  // Per played bar of the reference track: the bar number and its end in milliseconds, as the
  // file's tempo events make the sequencer play it (one 64th is 3750 / tempo ms).
  std::vector<std::pair<int, int>> played;
};

TEST(BarTimeTable, BarsEndWhereTheFilesTempoEventsPutThem) {
  const TimingCase cases[] = {
      {"4/4 at 100 is 2.4 s, 3/4 at 120 is 1.5 s",
       {{0, 100, 4}, {0, 100, 4}, {0, 120, 3}},
       {{1, 2400}, {2, 4800}, {3, 6300}}},
      {"a repeated section is counted twice",
       {{0, 100, 4, BarRepeatStart}, {0, 100, 4, BarRepeatEnd}, {0, 100, 4}},
       {{1, 2400}, {2, 4800}, {1, 7200}, {2, 9600}, {3, 12000}}},
      {"a repeat without its end runs to the last bar",
       {{0, 100, 4}, {0, 100, 4, BarRepeatStart}, {0, 100, 4}},
       {{1, 2400}, {2, 4800}, {3, 7200}, {2, 9600}, {3, 12000}}},
      {"the first time through, the section keeps its first bar's tempo",
       {{0, 100, 4, BarRepeatStart}, {0, 200, 4, BarRepeatEnd}},
       {{1, 2400}, {2, 4800}, {1, 7200}, {2, 8400}}},
      {"the track with most bars is counted, the lowest index among equals",
       {{3, 100, 4}, {3, 100, 4}, {1, 100, 4}, {1, 100, 3}, {0, 100, 3}},
       {{1, 2400}, {2, 4200}}},
      {"at equal times the later track's tempo holds",
       {{0, 100, 4}, {0, 100, 4}, {4, 200, 4}},
       {{1, 1200}, {2, 3600}}},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.what);
    Song song;
    NewSong(song, 1);
    for (const TimedBar& b : c.bars) {
      AddBar(song, b.track, {}, {.numerator = b.numerator, .tempo = b.tempo, .flags = b.flags});
    }
    const BarTimeTable table = BuildBarTimeTable(song);
    std::vector<std::pair<int, int>> played;
    int32_t previousEnd = 0;
    for (const BarTimeEntry& entry : table) {
      EXPECT_EQ(entry.start, previousEnd);
      previousEnd = entry.end;
      played.emplace_back(entry.bar, entry.end);
    }
    EXPECT_EQ(played, c.played);
  }
}

TEST(BarTimeTable, EmptySongAndDamagedTempo) {
  Song song;
  NewSong(song, 1);
  EXPECT_TRUE(BuildBarTimeTable(song).empty());
  AddBar(song, 0, {}, {.tempo = 0});  // a damaged tempo still ends somewhere
  const BarTimeTable table = BuildBarTimeTable(song);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_GT(table[0].end, table[0].start);
}

// Ticks the counter until it ends; the ticks at which the shown bar changes, the end as -bar.
std::vector<std::pair<int, int>> CountThrough(BarCounter& counter, int maxTicks) {
  std::vector<std::pair<int, int>> changes;  // (tick number, bar shown)
  for (int tick = 1; tick <= maxTicks; ++tick) {
    const BarCounter::Tick result = counter.OnTimer();
    if (result == BarCounter::Tick::NextBar) changes.emplace_back(tick, counter.shownBar());
    if (result == BarCounter::Tick::End) {
      changes.emplace_back(tick, -counter.shownBar());
      break;
    }
  }
  return changes;
}

TEST(BarCounter, AdvancesAtMostOneBarPerTickAndStopsAfterTheLast) {
  Song song;
  NewSong(song, 1);
  AddBar(song, 0, {}, {.tempo = 100, .flags = BarRepeatStart});
  AddBar(song, 0, {}, {.tempo = 100, .flags = BarRepeatEnd});
  AddBar(song, 0, {}, {.tempo = 100});
  BarCounter counter(BuildBarTimeTable(song));
  counter.Restart();
  EXPECT_EQ(counter.shownBar(), 1);
  // 2.4 s per bar: the field moves at clock 2500, 4900, ... and the last bar ends at 12000.
  EXPECT_EQ(CountThrough(counter, 200),
            (std::vector<std::pair<int, int>>{{25, 2}, {49, 1}, {73, 2}, {97, 3}, {121, -3}}));
  // Ticks after the end stay on the last bar without reading past the table.
  for (int tick = 0; tick < 5; ++tick) EXPECT_EQ(counter.OnTimer(), BarCounter::Tick::End);
  EXPECT_EQ(counter.shownBar(), 3);
  counter.Restart();
  EXPECT_EQ(counter.shownBar(), 1);
  EXPECT_EQ(counter.playClock(), 0u);
  EXPECT_EQ(CountThrough(counter, 30), (std::vector<std::pair<int, int>>{{25, 2}}));

  BarCounter empty{BarTimeTable{}};
  for (int tick = 0; tick < 100; ++tick) {
    EXPECT_EQ(empty.OnTimer(), BarCounter::Tick::SameBar);
  }
  EXPECT_EQ(empty.shownBar(), 1);
}

// The runtime folder is one of the test's own, so that a Quavel the user runs keeps its file.
class PlaybackFile : public test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    std::filesystem::create_directory(P("runtime"));
    std::filesystem::permissions(P("runtime"), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    ::setenv("XDG_RUNTIME_DIR", P("runtime").c_str(), 1);
  }
};

TEST_F(PlaybackFile, TmpMidInAPrivateDirectoryReplacedWithoutAQuestion) {
  const std::string dir = PlaybackDirectory();
  EXPECT_EQ(dir, P("runtime") + "/quavel");
  ASSERT_FALSE(dir.empty());
  struct stat info {};
  ASSERT_EQ(stat(dir.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 077, 0u);
  const std::string path = PlaybackFilePath();
  EXPECT_EQ(path, dir + "/TMP.MID");
  std::ofstream(path) << "alt";

  Song song;
  NewSong(song, 1);
  AddBar(song, 0, {{0, 16, 48}});
  test::RecordingUi ui;
  ui.defaultAnswer = false;
  ASSERT_TRUE(WritePlaybackFile(song, ui));
  EXPECT_TRUE(ui.questions.empty());
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, EncodeMidiFile(song));
  RemovePlaybackFile();
  EXPECT_FALSE(std::filesystem::exists(path));
  RemovePlaybackFile();  // a missing file is no error
}

}  // namespace
}  // namespace quavel
