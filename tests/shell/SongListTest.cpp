// The list of open songs and the file name rules of the file commands.
#include <gtest/gtest.h>

#include <memory>

#include "shell/SongList.h"

namespace quavel {
namespace {

std::shared_ptr<Song> AddSong(SongList& list) {
  auto song = std::make_shared<Song>();
  NewSong(*song, list.NextWindowNumber());
  list.songs.push_back(song);
  return song;
}

TEST(SongList, WindowNumbersReuseTheSmallestFreeOne) {
  SongList list;
  auto s0 = AddSong(list), s1 = AddSong(list), s2 = AddSong(list);
  EXPECT_EQ(s2->number, 2);
  EXPECT_EQ(s0->name, "Unbenannt 0");
  list.Remove(s0.get());
  EXPECT_EQ(list.NextWindowNumber(), 0);
  EXPECT_EQ(list.FindByNumber(1), s1);
  EXPECT_EQ(list.FindByNumber(0), nullptr);
}

// A file is loaded into an open song only when nothing at all has happened to it.
TEST(SongList, UntouchedMeansEmptyUnmodifiedAndNotLoading) {
  struct Case {
    const char* what;
    void (*touch)(Song&);
    bool untouched;
  };
  const Case cases[] = {
      {"new", [](Song&) {}, true},
      {"has a bar", [](Song& s) { s.tracks[3].bars.push_back(NewBar()); }, false},
      {"modified", [](Song& s) { s.modified = 1; }, false},
      {"loading", [](Song& s) { s.loading = 1; }, false},
      {"undo record", [](Song& s) { s.undoStack.push_back(UndoRecord{}); }, false},
  };
  for (const Case& c : cases) {
    SongList list;
    auto song = AddSong(list);
    c.touch(*song);
    EXPECT_EQ(list.FindUntouched() == song, c.untouched) << c.what;
  }
}

TEST(SongList, FindByPathIgnoresUntitledSongs) {
  SongList list;
  auto untitled = AddSong(list), saved = AddSong(list);
  saved->name = "Lied.MUS";
  saved->path = "/home/anna/Lied.MUS";
  EXPECT_EQ(list.FindByPath("/home/anna/Lied.MUS"), saved);
  EXPECT_EQ(list.FindByPath(untitled->path), nullptr);
}

TEST(SongList, FileNameRules) {
  EXPECT_EQ(WithSongExtension("/musik/LIED"), "/musik/LIED.mus");
  EXPECT_EQ(WithSongExtension("/musik/lied.neu"), "/musik/lied.neu");
  // A dot in a folder name is no extension of the file.
  EXPECT_EQ(WithSongExtension("/home/a.b/LIED"), "/home/a.b/LIED.mus");
  for (const char* yes : {"lied.mus", "LIED.MUS", "Lied.Mus"}) EXPECT_TRUE(IsSongFileName(yes));
  for (const char* no : {"lied.mid", "lied.neu.mus", "lied", "lied.musx"})
    EXPECT_FALSE(IsSongFileName(no)) << no;
}

}  // namespace
}  // namespace quavel
