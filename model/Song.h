// One open song document: its sixteen tracks, settings, info, undo stack, page texts, cursor
// and editor state. The window-system parts live with the song's window in the shell.
//
// Threads: the main thread edits; the save, load, layout and print workers read or fill the
// song. Whoever walks or changes the song holds `Lock()` for that time, so the two never overlap.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/LayoutValues.h"
#include "model/PageTexts.h"
#include "model/ScoreSettings.h"
#include "model/SongRecords.h"
#include "model/UndoRecord.h"

namespace quavel {

// Base of the score layout results that hang from a song (owned by the layout library, layout/). A
// song read from a file and not laid out since holds a bare one with the file's values, so that it
// is written back as it was read.
struct ScoreLayoutData {
  virtual ~ScoreLayoutData() = default;
  LayoutValues values;  // what the song file stores of the layout
};

// Whether a song has unsaved changes, with a count of the changes made: a save that wrote the
// song as it was at change n clears the flag only while the count is still n, so an edit made
// while the file was being written keeps the song modified.
class ChangeFlag {
 public:
  ChangeFlag& operator=(int32_t value) {
    if (value) changes_.fetch_add(1);
    set_.store(value != 0 ? 1 : 0);
    return *this;
  }
  operator int32_t() const { return set_.load(); }
  uint64_t changes() const { return changes_.load(); }
  // Clears the flag unless a change came after `changes`; true when it was cleared.
  bool ClearIfUnchangedSince(uint64_t changes) {
    if (changes_.load() != changes) return false;
    set_.store(0);
    return true;
  }

 private:
  std::atomic<int32_t> set_{0};
  std::atomic<uint64_t> changes_{0};
};

struct Song {
  int32_t number = 0;
  std::string name;  // file name shown as the window title (UTF-8)
  std::string path;  // full path of the song file (UTF-8)
  std::array<Track, TrackCount> tracks;
  std::vector<UndoRecord> undoStack;  // back() is the top record
  int32_t minimized = 0;
  ChangeFlag modified;  // also read without the lock by the GUI thread
  // Set while a loader fills the song (it holds the lock for that time): the GUI thread reads
  // it without the lock, to show the song as loading instead of waiting for the lock.
  std::atomic<int32_t> loading{0};
  uint8_t editMode = TrackMode;
  int32_t cursorBar = 0;
  int32_t cursorTrack = 0;
  int32_t anchorBar = 0;
  int32_t firstBar = 0;
  int32_t firstTrack = 0;
  int32_t cursorPos = 0;
  int32_t cursorPitch = 48;
  int32_t pitchScroll = 22;
  int32_t noteLength = 8;
  int32_t grid = 8;
  ScoreSettings settings;
  SongInfo info;
  int32_t textInsertArmed = 0;
  std::atomic<int32_t> layoutBusy{0};  // read without the lock for the wait pointer
  PageTextList pageTexts;
  float dragStart[2] = {-333.0f, -333.0f};
  float dragEnd[2] = {-333.0f, -333.0f};
  std::unique_ptr<ScoreLayoutData> layout;  // columns and systems of the last layout run
  uint32_t nextNoteId = 1;                  // identities for notes the editor inserts

  const UndoRecord* undoTop() const { return undoStack.empty() ? nullptr : &undoStack.back(); }
  Track& cursorTrackRef() { return tracks[ClampTrack(cursorTrack)]; }
  // The cursor bar, or nullptr when the cursor stands where the track has no bar.
  Bar* CursorBar() { return cursorTrackRef().BarAt(cursorBar); }

  // Held by every editing operation and by a worker while it walks the song.
  std::unique_lock<std::recursive_mutex> Lock() const {
    return std::unique_lock<std::recursive_mutex>(mutex_);
  }

  // The lock when no other thread holds it, else an empty lock (for what can wait).
  std::unique_lock<std::recursive_mutex> TryLock() const {
    return std::unique_lock<std::recursive_mutex>(mutex_, std::try_to_lock);
  }
  static int ClampTrack(int32_t t) { return t < 0 ? 0 : (t >= TrackCount ? TrackCount - 1 : t); }

 private:
  mutable std::recursive_mutex mutex_;
};

// The values of the song's last layout (or those its file stored); a new song's when it has none.
const LayoutValues& LayoutValuesOf(const Song& song);

// Gives a song the values of a new song created as window `number` ("Unbenannt %d").
void NewSong(Song& song, int32_t number);
// Links a record on top of the undo stack and marks the song modified.
void PushUndo(Song& song, UndoRecord record);
// Frees the undo stack with every bar and note it holds.
void FreeUndoStack(Song& song);

// "c", "cis", ... "h" for pitch mod 12.
const char* PitchName(int pitch);
// "%s %d": name and octave (pitch div 12), e.g. pitch 48 -> "c 4".
std::string PitchText(int pitch);

}  // namespace quavel
