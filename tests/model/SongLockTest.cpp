#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <fstream>
#include <iterator>
#include <thread>

#include "model/EditOps.h"
#include "model/SongFile.h"
#include "model/UndoClipboard.h"
#include "tests/support/ScratchDirTest.h"
#include "tests/support/SongBuilder.h"

namespace quavel {
namespace {

class SongLock : public test::ScratchDirTest {
 protected:
  // A writer for WriteSongFile that meets the test at `sync` before it writes a file's first
  // bytes, and again afterwards when `twice`: the save is then halfway, its song already
  // encoded, while the test does what it wants between the two meetings.
  WriteFunction MeetingWriter(std::barrier<>& sync, bool twice) {
    return [&sync, twice, first = true](int fd, const void* data, size_t size) mutable {
      if (first) {
        first = false;
        sync.arrive_and_wait();
        if (twice) sync.arrive_and_wait();
      }
      return ::write(fd, data, size);
    };
  }

  static void EditRound(Song& song, SilentUi& ui, Clipboard& clipboard) {
    song.cursorBar = 0;
    InsertBars(song, ui, 8, 4, 4);
    song.editMode = BarMode;
    for (int p = 0; p < 64; p += 8) {
      song.cursorPos = p;
      InsertNote(song, ui);
    }
    song.anchorBar = 7;
    CutBars(&song, clipboard, ui);
    PasteBars(&song, clipboard, ui);
    Undo(song, ui);
    Undo(song, ui);
    song.editMode = TrackMode;
  }

  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// A worker saves the song over and over while the main thread edits it; the two meet once per
// round, so every save is encoded during the edits. Every file written must be a whole,
// readable song: the lock keeps the two apart (under AddressSanitizer an unguarded walk over a
// changing bar list shows up as a use after free).
TEST_F(SongLock, AWorkerSavingNeverSeesAHalfDoneEdit) {
  auto song = test::NewTestSong();
  SilentUi ui;
  constexpr int kRounds = 100;
  std::barrier<> sync(2);
  std::atomic<int> bad{0};
  std::thread worker([&] {
    for (int round = 0; round < kRounds; ++round) {
      if (!WriteSongFile(*song, P("lied.mus"), MeetingWriter(sync, false)).ok) ++bad;
      Song copy;
      if (!DecodeSongFile(copy, ReadAll(P("lied.mus"))).ok) ++bad;
    }
  });
  Clipboard clipboard;
  for (int round = 0; round < kRounds; ++round) {
    sync.arrive_and_wait();  // the worker is inside a save; it encodes the next during this round
    EditRound(*song, ui, clipboard);
  }
  worker.join();
  EXPECT_EQ(bad.load(), 0);
}

// An edit made while a save writes is not in the file: the song stays modified. A save with
// no edit meanwhile leaves it unmodified.
TEST_F(SongLock, AnEditDuringASaveKeepsTheSongModified) {
  auto song = test::NewTestSong();
  SilentUi ui;
  Clipboard clipboard;
  EditRound(*song, ui, clipboard);
  const std::string before = EncodeSongFile(*song);
  std::barrier<> sync(2);
  SongFileResult saved;
  std::thread worker(
      [&] { saved = WriteSongFile(*song, P("lied.mus"), MeetingWriter(sync, true)); });
  sync.arrive_and_wait();
  EditRound(*song, ui, clipboard);
  sync.arrive_and_wait();
  worker.join();
  ASSERT_TRUE(saved.ok);
  EXPECT_EQ(ReadAll(P("lied.mus")), before);
  EXPECT_NE(song->modified, 0);

  ASSERT_TRUE(WriteSongFile(*song, P("lied.mus")).ok);
  EXPECT_EQ(song->modified, 0);
}

}  // namespace
}  // namespace quavel
