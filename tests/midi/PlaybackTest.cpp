#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "midi/BarTimeTable.h"
#include "midi/MidiFileWriter.h"
#include "midi/PlaybackFile.h"
#include "model/AtomicFile.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/SongBuilder.h"

namespace quavel {
namespace {

using test::AddBar;

TEST(BarTimeTable, ReferenceTrackIsTheOneWithMostBarsFirstAmongEquals) {
  Song song;
  NewSong(song, 1);
  EXPECT_TRUE(BuildBarTimeTable(song).empty());
  for (int i = 0; i < 12; ++i) AddBar(song, 2, {}, {.tempo = 100});
  for (int i = 0; i < 12; ++i) AddBar(song, 5, {}, {.tempo = 50});
  for (int i = 0; i < 3; ++i) AddBar(song, 0, {}, {.tempo = 200});
  BarTimeTable table = BuildBarTimeTable(song);
  ASSERT_EQ(table.size(), 12u);
  EXPECT_EQ(table[0].end, 1843);  // track 2 at 100 beats per minute
  AddBar(song, 5, {}, {.tempo = 50});
  table = BuildBarTimeTable(song);
  ASSERT_EQ(table.size(), 13u);
  EXPECT_EQ(table[0].end, 3686);
}

TEST(BarTimeTable, SinglePrecisionClockOfEachBar) {
  Song song;
  NewSong(song, 1);
  AddBar(song, 0, {}, {.tempo = 100});
  AddBar(song, 0, {}, {.tempo = 100});
  AddBar(song, 0, {}, {.numerator = 3, .denominator = 4, .tempo = 120});
  AddBar(song, 0, {}, {.tempo = 0});  // a damaged tempo still ends somewhere
  const BarTimeTable table = BuildBarTimeTable(song);
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0].start, 0);
  EXPECT_EQ(table[0].end, 1843);
  EXPECT_EQ(table[1].start, 1843);
  EXPECT_EQ(table[1].end, 3686);
  EXPECT_EQ(table[2].end, 3686 + 1152);
  EXPECT_GT(table[3].end, table[3].start);
}

TEST(BarCounter, AdvancesAtMostOneBarPerTickAndStopsAfterTheLast) {
  Song song;
  NewSong(song, 1);
  AddBar(song, 0, {}, {.tempo = 100});
  AddBar(song, 0, {}, {.tempo = 100});
  AddBar(song, 0, {}, {.tempo = 100});
  BarCounter counter(BuildBarTimeTable(song));
  counter.Restart();
  std::vector<std::pair<int, int>> changes;  // (tick number, bar shown)
  for (int tick = 1; tick <= 60; ++tick) {
    const BarCounter::Tick result = counter.OnTimer();
    if (result == BarCounter::Tick::NextBar) changes.emplace_back(tick, counter.shownBar());
    if (result == BarCounter::Tick::End) {
      changes.emplace_back(tick, -counter.shownBar());
      break;
    }
  }
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{19, 2}, {37, 3}, {56, -3}}));
  counter.Restart();
  EXPECT_EQ(counter.shownBar(), 1);
  EXPECT_EQ(counter.playClock(), 0u);

  BarCounter empty{BarTimeTable{}};
  for (int tick = 0; tick < 100; ++tick) {
    EXPECT_EQ(empty.OnTimer(), BarCounter::Tick::SameBar);
  }
}

TEST(PlaybackFile, TmpMidInAPrivateDirectoryReplacedWithoutAQuestion) {
  const std::string dir = PlaybackDirectory();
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
