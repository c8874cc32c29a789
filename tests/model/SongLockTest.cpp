#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "model/EditOps.h"
#include "model/SongFile.h"
#include "model/UndoClipboard.h"
#include "tests/support/SongBuilder.h"

namespace quavel {
namespace {

// A worker encodes the song over and over while the main thread edits it. Every encoding must
// be a whole, readable song: the lock keeps the two apart (under AddressSanitizer an unguarded
// walk over a changing bar list shows up as a use after free).
TEST(SongLock, AWorkerSavingNeverSeesAHalfDoneEdit) {
  auto song = test::NewTestSong();
  SilentUi ui;
  std::atomic<bool> stop{false};
  std::atomic<int> encodings{0};
  std::atomic<int> bad{0};
  std::thread worker([&] {
    while (!stop) {
      const std::string bytes = EncodeSongFile(*song);
      Song copy;
      if (!DecodeSongFile(copy, bytes).ok) ++bad;
      ++encodings;
    }
  });
  Clipboard clipboard;
  for (int round = 0; round < 300; ++round) {
    song->cursorBar = 0;
    InsertBars(*song, ui, 8, 4, 4);
    song->editMode = BarMode;
    for (int p = 0; p < 64; p += 8) {
      song->cursorPos = p;
      InsertNote(*song, ui);
    }
    song->anchorBar = 7;
    CutBars(song.get(), clipboard, ui);
    PasteBars(song.get(), clipboard, ui);
    Undo(*song, ui);
    Undo(*song, ui);
    song->editMode = TrackMode;
  }
  while (encodings.load() < 5) std::this_thread::yield();
  stop = true;
  worker.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
}  // namespace quavel
