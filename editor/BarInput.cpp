/*
 * Keys and mouse presses of bar mode become cursor moves and note or lyric edits here.
 * `BarModeKey` tries a key as a character first, then as a virtual key; cursor steps go through
 * `MoveBarCursor` or `StepBar`, note edits to the edit operations. Cursor, scroll and grid live in
 * the song, and the window is told which rectangles are stale. `MoveBarCursor` locks the song
 * while `BarModeKey` already holds it, so the lock must be one that its own thread can take again.
 * Window y grows upwards, with the lyric strip at the top.
 */
#include "editor/BarInput.h"

#include <algorithm>
#include <string>

#include "editor/EditModes.h"
#include "editor/EditorGeometry.h"
#include "model/EditOps.h"

namespace quavel {
namespace {

// The cursor shows twice, as a frame among the notes and as a red key on the keyboard, so both
// rectangles go stale together.
void InvalidateBarCell(const Song& song, EditorWindow& window, int position, int pitch) {
  const BarCellRects rects = BarCellRectsOf(song, position, pitch, window.Width());
  window.Invalidate(rects.cell);
  window.Invalidate(rects.keys);
}

// The rectangle reaches the window top and so takes in the lyric strip, whose text belongs to the
// bar as well. The keyboard stays out, since a change of bar alone recolours no key.
void InvalidateNoteArea(EditorWindow& window) {
  window.Invalidate({NoteAreaLeft, 0, window.Width(), window.Top()});
}

void SoundNoteAtCursor(Song& song, EditorWindow& window) {
  if (const Note* note = NoteAtCursor(song)) SoundPitch(window, note->pitch);
}

// A window x as a position of the cursor bar, rounded down to the grid.
int PositionAt(const Song& song, const EditorWindow& window, int x) {
  const float s = BarScale(window.Width(), CursorBarLength(song));
  const int position = static_cast<int>(static_cast<float>(x - NoteAreaLeft) / s);
  // A grid of 0 would divide by zero, so it counts as 1. With grid 16, position 37 becomes 37 − 5
  // = 32.
  const int grid = std::max(song.grid, 1);
  return position - position % grid;
}

// A neighbouring bar of the cursor track, for Ctrl+Left and Ctrl+Right: the cursor goes to its
// start and the selection and the status line follow it.
void StepBar(Song& song, EditorWindow& window, int delta) {
  // A track without bars would give −1 here, and `std::clamp` needs an upper bound that is not
  // below the lower one.
  const int last = std::max(song.cursorTrackRef().barCount() - 1, 0);
  song.cursorBar = std::clamp(song.cursorBar + delta, 0, last);
  song.cursorPos = 0;
  song.anchorBar = song.cursorBar;
  InvalidateNoteArea(window);
  window.UpdateStatus();
}

}  // namespace

// A step across a bar's edge drops the rest of its distance: with grid 16, going left from 0
// enters a previous bar of length 64 at 48, and going right past the end enters the next bar at 0.
// Without a neighbour the cursor stops at 0 on the left, or stays where it was on the right.
void MoveBarCursor(Song& song, EditorWindow& window, int positionDelta, int pitchDelta) {
  auto lock = song.Lock();
  const Bar* bar = song.CursorBar();
  if (!bar) return;
  const int oldPos = song.cursorPos, oldPitch = song.cursorPitch;
  const int oldScroll = song.pitchScroll;
  const Track& track = song.cursorTrackRef();
  song.cursorPos += positionDelta;
  song.cursorPitch += pitchDelta;
  if (song.cursorPos < 0) {
    if (const Bar* before = track.BarAt(song.cursorBar - 1)) {
      --song.cursorBar;
      // A grid longer than the bar (1/1 in 3/4) would put the cursor before the bar's start.
      song.cursorPos = std::max(before->length - song.grid, 0);
      InvalidateNoteArea(window);
    } else {
      song.cursorPos = 0;
    }
  } else if (song.cursorPos >= bar->length) {
    if (track.BarAt(song.cursorBar + 1)) {
      ++song.cursorBar;
      song.cursorPos = 0;
      InvalidateNoteArea(window);
    } else {
      song.cursorPos = oldPos;
    }
  }
  // An octave step can overshoot: 120 + 12 = 132 is held at 127.
  song.cursorPitch = std::clamp(song.cursorPitch, 0, 127);
  song.anchorBar = song.cursorBar;

  const int top = window.Top();
  // A row reaches 4 above and below its centre, like the note boxes. The first loop scrolls until
  // the cursor row fits under the lyric strip with 10 to spare, the second until it clears the
  // lower edge. The limits of ±127 end both loops even in a window too low to hold the row.
  while (PitchRowOnScreen(song, song.cursorPitch) + 4 > top - LyricStripHeight - 10 &&
         song.pitchScroll < 127)
    ++song.pitchScroll;
  while (PitchRowOnScreen(song, song.cursorPitch) - 4 < 0 && song.pitchScroll > -127)
    --song.pitchScroll;

  // A changed scroll shifts the rows and the keyboard, so the whole window is stale. Otherwise two
  // cells are enough: the old one to wipe the frame, the new one to show it.
  if (song.pitchScroll != oldScroll) {
    window.InvalidateAll();
  } else {
    if (song.cursorPos == oldPos && song.cursorPitch == oldPitch) return;
    InvalidateBarCell(song, window, oldPos, oldPitch);
    InvalidateBarCell(song, window, song.cursorPos, song.cursorPitch);
    window.RepaintNow();
  }
  SoundNoteAtCursor(song, window);
  window.UpdateStatus();
}

void JumpToNoteEnd(Song& song, EditorWindow& window) {
  auto lock = song.Lock();
  const Bar* bar = song.CursorBar();
  const Note* note = NoteAtCursor(song);
  if (!bar || !note) return;
  // A triplet note takes about two thirds of its stored duration, rounded: 16 gives 10.56 + 0.5,
  // cut to 11. The cursor can therefore land off the grid.
  const int end = (note->attributes & NoteTriplet) ? static_cast<int>(note->duration * 0.66 + 0.5)
                                                   : note->duration;
  // An end exactly on the bar line counts as outside: a note of 16 at position 48 in a bar of 64
  // leaves the cursor where it is.
  if (song.cursorPos + end >= bar->length) return;
  InvalidateBarCell(song, window, song.cursorPos, song.cursorPitch);
  song.cursorPos += end;
  InvalidateBarCell(song, window, song.cursorPos, song.cursorPitch);
}

void BarModeKey(Song& song, EditorWindow& window, const KeyInput& key) {
  auto lock = song.Lock();
  if (!song.CursorBar()) return;
  const bool shift = key.flags & KcShift, ctrl = key.flags & KcCtrl, alt = key.flags & KcAlt;
  struct Attribute {
    char32_t character;
    uint16_t bit;
    bool needsLaterNote;
  };
  // Upper and lower case are different keys: `r` toggles the whole-tone trill, `R` the triplet.
  static constexpr Attribute attributes[] = {
      {U'l', NoteLegato, true},       {U'b', NoteBeam, true},
      {U't', NoteTrill, false},       {U's', NoteStaccato, false},
      {U'f', NoteFermata, false},     {U'c', NoteCrescendo, false},
      {U'd', NoteDecrescendo, false}, {U'r', NoteWholeToneTrill, false},
      {U'R', NoteTriplet, false},     {U'C', NoteCo, false},
      {U'p', NoteRest, false},
  };
  struct Spacing {
    char32_t character;
    int grid;
  };
  // Lengths count 64 units to the whole note, so `6` selects 1/16 with grid 4 and `3` selects 1/32
  // with grid 2.
  static constexpr Spacing spacings[] = {{U'1', 64}, {U'2', 32}, {U'4', 16},
                                         {U'8', 8},  {U'6', 4},  {U'3', 2}};

  const char32_t c = key.character;
  if (c == U'+' || c == U'-') {
    // Alt changes the length by a single unit, for lengths that the grid cannot reach.
    const int step = alt ? 1 : song.grid;
    ChangeNoteLength(song, window, c == U'+' ? step : -step);
  }
  for (const Spacing& spacing : spacings) {
    if (c != spacing.character) continue;
    SetGrid(song, window, spacing.grid);
    window.SetStatusField(3, "1/" + std::to_string(64 / spacing.grid));
  }
  for (const Attribute& attribute : attributes) {
    if (c == attribute.character)
      ToggleNoteAttribute(song, window, attribute.bit, attribute.needsLaterNote);
  }
  if (c == U'T') {
    // The cursor position is turned into a window x because the lyric entry is opened as if by a
    // double click; `PositionAt` turns it back and rounds it down to the grid.
    const float s = BarScale(window.Width(), CursorBarLength(song));
    LyricStripDoubleClick(song, window,
                          static_cast<int>(s * static_cast<float>(song.cursorPos) + 88.0f));
    return;
  }

  switch (key.virtualKey) {
    case VkEnter:
    case VkInsert:
      InsertNote(song, window);
      break;
    case VkEsc:
      SetEditMode(song, window, TrackMode);
      break;
    case VkPageUp:
    case VkPageDown: {
      const int octave = key.virtualKey == VkPageUp ? 12 : -12;
      // `MoveNote` is given distances but no place, so it runs before the cursor leaves the note;
      // the cursor then follows by the same octave.
      if (shift) MoveNote(song, window, 0, octave);
      MoveBarCursor(song, window, 0, octave);
      break;
    }
    case VkEnd:
      JumpToNoteEnd(song, window);
      break;
    case VkLeft:
    case VkRight: {
      const int direction = key.virtualKey == VkLeft ? -1 : 1;
      if (ctrl) {
        StepBar(song, window, direction);
        break;
      }
      if (shift) MoveNote(song, window, direction * song.grid, 0);
      if (alt) MoveNote(song, window, direction, 0);
      MoveBarCursor(song, window, direction * song.grid, 0);
      break;
    }
    case VkUp:
    case VkDown: {
      const int step = key.virtualKey == VkUp ? 1 : -1;
      if (shift) MoveNote(song, window, 0, step);
      MoveBarCursor(song, window, 0, step);
      break;
    }
    case VkDelete:
      if (alt) {
        ClearLyricsAtCursor(song, window);
      } else {
        DeleteNote(song, window);
      }
      break;
    default:
      break;
  }
}

void BarModeButton1(Song& song, EditorWindow& window, int x, int y) {
  auto lock = song.Lock();
  const int top = window.Top();
  if (!song.CursorBar() || y > top - LyricStripHeight || x <= NoteAreaLeft) return;
  const int oldPos = song.cursorPos, oldPitch = song.cursorPitch;
  // The pitch is found by walking up from 0 to the first row whose upper edge is not below the
  // click, so a click under the lowest row gives pitch 0.
  const int position = PositionAt(song, window, x);
  // The grid has rows above pitch 127; a note byte cannot hold them.
  int pitch = 0;
  while (pitch < 127 && PitchRowOnScreen(song, pitch) + 4 < y) ++pitch;
  song.cursorPos = position;
  song.cursorPitch = pitch;
  // A second click on the same cell neither repaints nor sounds the note again.
  if (position == oldPos && pitch == oldPitch) return;
  InvalidateBarCell(song, window, oldPos, oldPitch);
  InvalidateBarCell(song, window, position, pitch);
  window.RepaintNow();
  window.UpdateStatus();
  SoundNoteAtCursor(song, window);
}

void LyricStripDoubleClick(Song& song, EditorWindow& window, int x) {
  // Left of the note area there is no position of the bar.
  if (x < NoteAreaLeft) return;
  LyricEntry entry;
  int position;
  {
    auto lock = song.Lock();
    Bar* bar = song.CursorBar();
    if (!bar) return;
    position = PositionAt(song, window, x);
    entry = NewLyricEntry();
    entry.position = static_cast<int16_t>(position);
    // Of several entries at one position the one found last from the list head counts.
    for (const LyricEntry& found : ListOrder(bar->lyrics)) {
      if (found.position == position) entry = found;
    }
  }
  // The dialog edits a copy: the song is not held while the user types.
  LyricEntry edited = entry;
  const bool confirmed = window.EditLyrics(edited);
  auto lock = song.Lock();
  // Bar and entry are looked up afresh, as pointers or iterators from before the dialog may no
  // longer hold; only the position and the copies are carried over.
  Bar* bar = song.CursorBar();
  if (!bar) return;
  auto last = bar->lyrics.end();
  for (auto it = bar->lyrics.begin(); it != bar->lyrics.end(); ++it) {
    if (it->position == position) {
      last = it;
      break;  // the vector's front is the last from the head
    }
  }
  if (confirmed && edited.verses != entry.verses) {
    if (last == bar->lyrics.end()) {
      LinkAtHead(bar->lyrics, edited);
      // Linking a new entry can move the vector's storage, so the iterator is taken again; the
      // list head is the vector's back.
      last = bar->lyrics.end() - 1;
    } else {
      *last = edited;
    }
    song.modified = 1;
  }
  // An entry without text in any verse is not kept, so clearing all verses in the dialog removes
  // it from the bar.
  if (last != bar->lyrics.end() &&
      std::all_of(last->verses.begin(), last->verses.end(),
                  [](const Cp850String& verse) { return verse.empty(); })) {
    bar->lyrics.erase(last);
  }
  window.Invalidate({0, window.Top() - 26, window.Width(), window.Top()});
}

}  // namespace quavel
