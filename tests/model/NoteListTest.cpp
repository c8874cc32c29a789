// The note list of a bar: a vector's behaviour whether its notes have an allocation of their own
// or lie in a block that a loader shares between many lists (NotePool). Sanitizer builds catch a
// block freed too early (a use after free) or never (a leak).
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "model/EditOps.h"
#include "model/SongFile.h"
#include "model/UndoClipboard.h"
#include "tests/support/SongBuilder.h"

namespace quavel {
namespace {

Note N(int pitch, int position = 0) {
  return Note{static_cast<int8_t>(position), 4, static_cast<uint8_t>(pitch), 0, 0};
}

// Fills `list` from the pool with `count` notes of pitches first, first + 1, ...
void FillFrom(NotePool& pool, NoteList& list, size_t count, int first) {
  Note* out = pool.Fill(list, count);
  for (size_t i = 0; i < count; ++i) out[i] = N(static_cast<int>((first + i) % 256));
}

void ExpectPitches(const NoteList& list, size_t count, int first) {
  ASSERT_EQ(list.size(), count);
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(list[i].pitch, static_cast<uint8_t>((first + i) % 256)) << i;
  }
}

TEST(NoteList, BehavesLikeAVectorOfNotes) {
  NoteList list;
  EXPECT_TRUE(list.empty());
  for (int p = 0; p < 10; ++p) list.push_back(N(p));
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list.front().pitch, 0);
  EXPECT_EQ(list.back().pitch, 9);
  list.erase(list.begin() + 2);
  list.erase(list.begin(), list.begin() + 1);
  EXPECT_EQ(list.size(), 8u);
  EXPECT_EQ(list[0].pitch, 1);
  EXPECT_EQ(list[1].pitch, 3);
  list.insert(list.begin() + 1, N(50));
  EXPECT_EQ(list[1].pitch, 50);
  EXPECT_EQ(list[2].pitch, 3);
  list.push_back(list.front());  // an element of the list itself, while it grows or not
  EXPECT_EQ(list.back().pitch, 1);
  EXPECT_THROW(list.at(list.size()), std::out_of_range);
  std::vector<int> reversed;
  for (auto it = list.rbegin(); it != list.rend(); ++it) reversed.push_back(it->pitch);
  EXPECT_EQ(reversed.front(), 1);
  EXPECT_EQ(reversed.back(), 1);
  EXPECT_EQ(reversed.size(), list.size());

  NoteList copy = list;
  copy[0].pitch = 99;
  EXPECT_EQ(list[0].pitch, 1);
  NoteList moved = std::move(copy);
  EXPECT_EQ(moved[0].pitch, 99);
  EXPECT_TRUE(copy.empty());  // a moved-from list is empty
  list = moved;
  EXPECT_EQ(list[0].pitch, 99);
  list.clear();
  EXPECT_TRUE(list.empty());
  list.shrink_to_fit();
  EXPECT_EQ(list.capacity(), 0u);
  list.resize(3);
  EXPECT_EQ(list[2].pitch, 0);
}

TEST(NotePool, ListsShareABlockAndLeaveItWhenTheyGrow) {
  NoteList a, b, c;
  {
    NotePool pool;
    FillFrom(pool, a, 3, 10);
    FillFrom(pool, b, 0, 0);
    FillFrom(pool, c, 5, 20);
  }  // the pool goes first: the lists keep their block
  EXPECT_TRUE(a.pooled());
  EXPECT_FALSE(b.pooled());
  EXPECT_TRUE(c.pooled());
  ExpectPitches(a, 3, 10);
  EXPECT_TRUE(b.empty());
  ExpectPitches(c, 5, 20);

  a.push_back(N(13));  // past its slice: the list moves to an allocation of its own
  EXPECT_FALSE(a.pooled());
  ExpectPitches(a, 4, 10);
  ExpectPitches(c, 5, 20);  // the neighbour is untouched

  c.erase(c.begin());  // room inside the slice is used again, in place
  c.push_back(N(25));
  EXPECT_TRUE(c.pooled());
  ExpectPitches(c, 5, 21);
  c.shrink_to_fit();  // nothing to give back: stays
  EXPECT_TRUE(c.pooled());
  c.clear();
  c.shrink_to_fit();  // the last list of the block lets go: the block goes
  EXPECT_FALSE(c.pooled());
  EXPECT_EQ(c.capacity(), 0u);
}

TEST(NotePool, GrowsPastItsFirstBlock) {
  // More notes than one block holds, and one list larger than a block.
  std::vector<NoteList> lists(3 * NotePool::kBlockNotes / 100 + 1);
  NoteList large;
  {
    NotePool pool;
    for (size_t i = 0; i < lists.size(); ++i) FillFrom(pool, lists[i], 100, static_cast<int>(i));
    FillFrom(pool, large, NotePool::kBlockNotes + 7, 3);
  }
  for (size_t i = 0; i < lists.size(); ++i) ExpectPitches(lists[i], 100, static_cast<int>(i));
  ExpectPitches(large, NotePool::kBlockNotes + 7, 3);
  // The lists go in an order that spans the blocks.
  for (size_t i = 0; i < lists.size(); i += 2) lists[i] = NoteList{};
  large = NoteList{};
  for (size_t i = 1; i < lists.size(); i += 2) ExpectPitches(lists[i], 100, static_cast<int>(i));
}

TEST(NotePool, ListsThatGoWhileThePoolFillsDoNotFreeTheBlock) {
  // A loader drops the bars of a damaged file while it still fills the block they share.
  NotePool pool(50);  // expects at most 50 notes: one block of that size
  auto first = std::make_unique<NoteList>();
  auto second = std::make_unique<NoteList>();
  FillFrom(pool, *first, 10, 0);
  FillFrom(pool, *second, 10, 10);
  first.reset();
  second.reset();  // every list handed out so far is gone
  NoteList third;
  FillFrom(pool, third, 10, 20);
  NoteList beyond;
  FillFrom(pool, beyond, 40, 30);  // more than expected: a new block
  ExpectPitches(third, 10, 20);
  ExpectPitches(beyond, 40, 30);
}

TEST(NotePool, RefillingAListGivesBackWhatItHad) {
  NotePool pool;
  NoteList list{N(1), N(2)};
  FillFrom(pool, list, 2, 7);
  ExpectPitches(list, 2, 7);
  FillFrom(pool, list, 1, 9);
  ExpectPitches(list, 1, 9);
}

// A song file with 3 bars of 4 notes in track 0, loaded: the bars' notes share a block.
std::unique_ptr<Song> LoadedSong() {
  auto song = test::NewTestSong();
  for (int b = 0; b < 3; ++b) {
    test::AddBar(*song, 0, {{0, 4, 40 + b}, {4, 4, 50 + b}, {8, 4, 60 + b}, {12, 4, 70 + b}});
  }
  const std::string bytes = EncodeSongFile(*song);
  auto loaded = test::NewTestSong();
  EXPECT_TRUE(DecodeSongFile(*loaded, bytes).ok);
  return loaded;
}

TEST(NotePool, ALoadedBarMovesToAnotherSongAndOutlivesItsOwn) {
  auto song = LoadedSong();
  ASSERT_EQ(song->tracks[0].barCount(), 3);
  EXPECT_TRUE(song->tracks[0].bars[1]->notes.pooled());
  auto other = test::NewTestSong();
  other->tracks[2].bars.push_back(std::move(song->tracks[0].bars[1]));
  other->tracks[2].bars.push_back(CopyBar(*song->tracks[0].bars[2], true));
  EXPECT_FALSE(other->tracks[2].bars[1]->notes.pooled());  // a copy has its own notes
  song.reset();  // the rest of the loaded song goes; the moved bar keeps the block
  const Bar& moved = *other->tracks[2].bars[0];
  ASSERT_EQ(moved.notes.size(), 4u);
  EXPECT_EQ(moved.notes.back().pitch, 71);
  EXPECT_EQ(other->tracks[2].bars[1]->notes.back().pitch, 42);  // copies stand reversed
  const std::string bytes = EncodeSongFile(*other);
  auto again = test::NewTestSong();
  ASSERT_TRUE(DecodeSongFile(*again, bytes).ok);
  EXPECT_EQ(again->tracks[2].bars[0]->notes.back().pitch, 41);  // a load reverses
}

TEST(NotePool, UndoEditsThePooledNotesOfALoadedBar) {
  auto song = LoadedSong();
  SilentUi ui;
  song->editMode = BarMode;
  song->cursorTrack = 0;
  song->cursorBar = 1;
  song->cursorPos = 4;
  song->cursorPitch = 51;
  DeleteNote(*song, ui);  // in place inside the block
  const NoteList& notes = song->tracks[0].bars[1]->notes;
  EXPECT_EQ(notes.size(), 3u);
  EXPECT_TRUE(notes.pooled());
  song->cursorPos = 2;
  song->cursorPitch = 90;
  InsertNote(*song, ui);  // into the room the deleted note left
  EXPECT_EQ(notes.size(), 4u);
  song->cursorPos = 6;
  InsertNote(*song, ui);  // past the slice: the list moves out of the block
  EXPECT_EQ(notes.size(), 5u);
  EXPECT_FALSE(notes.pooled());
  Undo(*song, ui);
  Undo(*song, ui);
  Undo(*song, ui);  // the deleted note is back
  ASSERT_EQ(notes.size(), 4u);
  int pitches = 0;
  for (const Note& note : notes) pitches += note.pitch;
  EXPECT_EQ(pitches, 41 + 51 + 61 + 71);
  // Deleting the bar and taking that back keeps its notes through the undo stack.
  DeleteCursorBar(*song, ui);
  EXPECT_EQ(song->tracks[0].barCount(), 2);
  Undo(*song, ui);
  ASSERT_EQ(song->tracks[0].barCount(), 3);
  EXPECT_EQ(&song->tracks[0].bars[1]->notes, &notes);
  EXPECT_EQ(notes.size(), 4u);
  EXPECT_EQ(song->tracks[0].bars[2]->notes.back().pitch, 72);
  FreeUndoStack(*song);
}

}  // namespace
}  // namespace quavel
