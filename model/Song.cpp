/*
 * Resets a song to its new state, maintains its undo stack and turns pitches into text. NewSong
 * holds the song's lock throughout, while PushUndo and FreeUndoStack take none and leave that to
 * their caller.
 */
#include "model/Song.h"

#include <cstdio>

namespace quavel {

void NewSong(Song& song, int32_t number) {
  auto lock = song.Lock();
  song.number = number;
  song.name = "Unbenannt " + std::to_string(number);
  song.path = song.name;
  for (int i = 0; i < TrackCount; ++i) {
    song.tracks[i] = Track{};
    song.tracks[i].name = Cp850String::FromUtf8("Spur " + std::to_string(i));
  }
  FreeUndoStack(song);
  song.minimized = 0;
  // Assigning 0 clears the flag but leaves its change count as it was.
  song.modified = 0;
  song.loading = 0;
  song.editMode = TrackMode;
  song.cursorBar = song.cursorTrack = song.anchorBar = 0;
  song.firstBar = song.firstTrack = song.cursorPos = 0;
  song.cursorPitch = 48;
  song.pitchScroll = 22;
  song.noteLength = 8;
  song.grid = 8;
  song.settings = DefaultScoreSettings();
  song.info = SongInfo{};
  song.textInsertArmed = 0;
  song.layoutBusy = 0;
  song.pageTexts.FreePageTexts();
  song.dragStart[0] = song.dragStart[1] = -333.0f;
  song.dragEnd[0] = song.dragEnd[1] = -333.0f;
  song.layout.reset();
}

const LayoutValues& LayoutValuesOf(const Song& song) {
  // A static fallback lets the function return a reference even without a layout.
  static const LayoutValues kNone;
  return song.layout ? song.layout->values : kNone;
}

void PushUndo(Song& song, UndoRecord record) {
  song.undoStack.push_back(std::move(record));
  song.modified = 1;
}

void FreeUndoStack(Song& song) {
  song.undoStack.clear();
  // clear() alone would keep the vector's capacity.
  song.undoStack.shrink_to_fit();
}

const char* PitchName(int pitch) {
  static const char* const kNames[12] = {"c",   "cis", "d",   "dis", "e", "f",
                                         "fis", "g",   "gis", "a",   "b", "h"};
  // The remainder keeps the sign in C++: pitch -1 gives -1, then 11, which is "h".
  const int m = ((pitch % 12) + 12) % 12;
  return kNames[m];
}

std::string PitchText(int pitch) {
  return std::string(PitchName(pitch)) + " " + std::to_string(pitch / 12);
}

}  // namespace quavel
