/*
 * Carries out the edits on a song: bars are inserted, copied, transposed and deleted, and notes
 * changed at the cursor. A typical edit takes the song's lock, finds its target through the
 * cursor, changes it and asks EditorUi to redraw the affected part. Inserting and deleting bars or
 * notes pushes an undo record, while moves, transpositions and flag changes only set
 * song.modified. Some functions call others that lock again, so the lock must allow the same
 * thread to take it more than once.
 */
#include "model/EditOps.h"

#include <algorithm>
#include <cmath>

namespace quavel {
namespace {

bool ValidDenominator(int d) {
  return d == 1 || d == 2 || d == 4 || d == 8 || d == 16 || d == 32 || d == 64;
}

uint8_t ClampPitch(int pitch) {
  return static_cast<uint8_t>(std::clamp(pitch, LowestPitch, HighestPitch));
}

// The indices of the selected bars that the cursor track has.
struct SelectedBars {
  int32_t first = 0;
  int32_t last = -1;
};

// The anchor may lie on either side of the cursor, so the ends are sorted and then cut to the
// track: cursor 5 and anchor 2 on a track of 4 bars give 2 to 3. On an empty track last is -1, and
// loops over the range do nothing.
SelectedBars SelectionOf(const Song& song, const Track& track) {
  return {std::max(std::min(song.cursorBar, song.anchorBar), 0),
          std::min(std::max(song.cursorBar, song.anchorBar), track.barCount() - 1)};
}

// The track whose bars serve as templates for new bars: the highest track below the cursor
// track that has bars.
const Track* TemplateTrack(const Song& song) {
  // Counts down from the track before the cursor's: with the cursor on track 3 it tries 2, 1, 0.
  // Track 0 never has a template.
  for (int t = Song::ClampTrack(song.cursorTrack) - 1; t >= 0; --t) {
    if (song.tracks[t].barCount() > 0) return &song.tracks[t];
  }
  return nullptr;
}

}  // namespace

Note* NoteAtCursor(Song& song) {
  Bar* bar = song.CursorBar();
  if (!bar) return nullptr;
  for (Note& note : ListOrder(bar->notes)) {
    if (note.position == song.cursorPos && note.pitch == song.cursorPitch) return &note;
  }
  return nullptr;
}

// Twelve steps double the frequency: pitch 9 gives 13.75, cut to 13, and pitch 69 is five octaves
// higher at 440.
int PitchFrequency(int pitch) {
  return static_cast<int>(13.75 * std::pow(2.0, (pitch - 9) / 12.0));
}

void SoundPitch(EditorUi& ui, int pitch) {
  ui.Beep(PitchFrequency(pitch), 100);
}

// Inserts the bars before the cursor bar, or at the end when the cursor is past it. A metre of 7/4
// makes 112 64ths and passes; 8/4 makes 128 and is refused. Tempo, volume and flags come from the
// template track, or are set to fixed defaults where it has no bar.
bool InsertBars(Song& song, EditorUi& ui, int count, int numerator, int denominator) {
  // Beyond the old rules: a numerator outside 1..255 or a bar longer than 127 64ths cannot
  // be held (the numerator is a byte, note positions are signed bytes).
  if (count < 1 || !ValidDenominator(denominator) || numerator < 1 || numerator > 255 ||
      numerator * 64 / denominator > 127) {
    ui.ShowMessage(MsgBadBarValues);
    return false;
  }
  auto lock = song.Lock();
  Track& track = song.cursorTrackRef();
  const int32_t n = std::clamp<int32_t>(song.cursorBar, 0, track.barCount());
  const Track* tmpl = TemplateTrack(song);
  // Copying starts at the bar before the insertion point and advances with each new bar: 3 bars
  // inserted at index 5 take after template bars 4, 5 and 6.
  int64_t templateIndex = n > 0 ? n - 1 : 0;

  std::vector<std::unique_ptr<Bar>> fresh;
  fresh.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i, ++templateIndex) {
    auto bar = NewBar();
    if (const Bar* t = tmpl ? tmpl->BarAt(templateIndex) : nullptr) {
      bar->tempo = t->tempo;
      bar->volume = t->volume;
      bar->flags = t->flags;
    } else {
      bar->tempo = 115;
      bar->volume = 127;
    }
    bar->numerator = static_cast<uint8_t>(numerator);
    bar->denominator = static_cast<uint8_t>(denominator);
    bar->length = BarLengthFor(numerator, denominator);
    // The record gets a plain pointer while the track will own the bar. Moving the unique_ptr into
    // the track later does not change the bar's address.
    PushUndo(song, UndoRecord{1, UndoBarInserted, BarInsertUndo{bar.get(), song.cursorTrack}});
    fresh.push_back(std::move(bar));
  }
  // Only the top record of the group gets the number of bars made by this call.
  song.undoStack.back().count = count;
  track.bars.insert(track.bars.begin() + n, std::make_move_iterator(fresh.begin()),
                    std::make_move_iterator(fresh.end()));
  song.modified = 1;
  ui.RedrawTrackRow(song.cursorTrack);
  ui.RefreshStatus();
  return true;
}

void AdoptBarStructure(Song& song, EditorUi& ui) {
  auto lock = song.Lock();
  const Track* tmpl = TemplateTrack(song);
  // Checked before anything is freed, so without a template the track and the undo stack stay as
  // they are.
  if (song.cursorTrack <= 0 || !tmpl) return;
  Track& track = song.cursorTrackRef();
  // The old bars are freed; undo records may point at them or at their notes, so the undo
  // stack goes too (this operation itself cannot be undone).
  FreeUndoStack(song);
  track.bars.clear();
  track.bars.reserve(tmpl->bars.size());
  for (const auto& source : tmpl->bars) {
    auto bar = CopyBar(*source, false);
    bar->notes.clear();
    track.bars.push_back(std::move(bar));
  }
  song.modified = 1;
  ui.RedrawTrackRow(song.cursorTrack);
  ui.RefreshStatus();
}

void DeleteCursorBar(Song& song, EditorUi& ui) {
  auto lock = song.Lock();
  Track& track = song.cursorTrackRef();
  if (!track.BarAt(song.cursorBar)) return;
  auto it = track.bars.begin() + song.cursorBar;
  // Moved out before the erase, which would otherwise destroy the bar. Ownership passes to the
  // undo record, so older note records that point at this bar stay valid.
  std::unique_ptr<Bar> bar = std::move(*it);
  track.bars.erase(it);
  PushUndo(song, UndoRecord{1, UndoBarDeleted,
                            BarDeleteUndo{std::move(bar), song.cursorBar, song.cursorTrack}});
  ui.RedrawTrackRow(song.cursorTrack);
  ui.RefreshStatus();
}

TransposeLimits TransposeRange(const Song& song) {
  auto lock = song.Lock();
  const Track& track = song.tracks[Song::ClampTrack(song.cursorTrack)];
  const SelectedBars selected = SelectionOf(song, track);
  // Both start one past the opposite end of the range, so they are still crossed after the loop if
  // the selection has no notes.
  int lowest = HighestPitch + 1, highest = LowestPitch - 1;
  for (int32_t i = selected.first; i <= selected.last; ++i) {
    for (const Note& note : track.bars[i]->notes) {
      lowest = std::min<int>(lowest, note.pitch);
      highest = std::max<int>(highest, note.pitch);
    }
  }
  if (highest < lowest) return {};
  // Pitches above the range (from an old file) allow no shift upwards, nor below it downwards.
  return {std::min(LowestPitch - lowest, 0), std::max(HighestPitch - highest, 0)};
}

bool TransposeBars(Song& song, EditorUi& ui, int semitones) {
  auto lock = song.Lock();
  // The lock is already held here, so the notes cannot change between this measurement and the
  // shift.
  const TransposeLimits limits = TransposeRange(song);
  // A shift past the range would squeeze notes onto its ends and lose their melody.
  if (semitones < limits.lowest || semitones > limits.highest) return false;
  Track& track = song.cursorTrackRef();
  const SelectedBars selected = SelectionOf(song, track);
  for (int32_t i = selected.first; i <= selected.last; ++i) {
    for (Note& note : track.bars[i]->notes) note.pitch = ClampPitch(note.pitch + semitones);
  }
  song.modified = 1;
  if (song.editMode == BarMode) ui.RedrawWindow();
  return true;
}

std::string TransposeRefusal(TransposeLimits limits) {
  return "Bitte geben Sie eine ganze Zahl von " + std::to_string(limits.lowest) + " bis " +
         std::to_string(limits.highest) +
         " ein: um so viele Halbtöne lassen sich die Noten der gewählten Takte verschieben.";
}

// Flips the flag at the cursor's bar index in all tracks, skipping those too short to have it.
// Each track flips on its own, so tracks that differed before still differ afterwards.
void ToggleBarFlag(Song& song, EditorUi& ui, uint8_t flag) {
  auto lock = song.Lock();
  if (song.editMode != TrackMode) {
    ui.Beep(440, 100);
    return;
  }
  for (int t = 0; t < TrackCount; ++t) {
    if (Bar* bar = song.tracks[t].BarAt(song.cursorBar)) {
      bar->flags ^= flag;
      ui.RedrawTrackRow(t);
    }
  }
  song.modified = 1;
  if (flag == BarRepeatStart) {
    ui.RedrawTrackRow(song.cursorTrack);
  } else {
    ui.RefreshStatus();
  }
}

void InsertNote(Song& song, EditorUi& ui) {
  auto lock = song.Lock();
  Bar* bar = song.CursorBar();
  if (!bar) return;
  // Positions are signed bytes: a cursor beyond 127 (in a long bar from a file) cannot hold a
  // note, which would otherwise wrap to a negative position.
  if (song.cursorPos < 0 || song.cursorPos > 127) return;
  // A second note with the same position and pitch is not added, but FitNotes below runs in either
  // case.
  if (!NoteAtCursor(song)) {
    Note note;
    note.position = static_cast<int8_t>(song.cursorPos);
    note.duration = static_cast<uint8_t>(song.noteLength);
    note.pitch = static_cast<uint8_t>(song.cursorPitch);
    note.id = song.nextNoteId++;
    LinkAtHead(bar->notes, note);
    PushUndo(song, UndoRecord{1, UndoNoteInserted, NoteUndo{bar, note}});
    ui.RedrawCells(note.position, note.pitch, note.duration);
    SoundPitch(ui, song.cursorPitch);
  }
  FitNotes(song, ui);
}

void DeleteNote(Song& song, EditorUi& ui) {
  auto lock = song.Lock();
  Bar* bar = song.CursorBar();
  Note* note = NoteAtCursor(song);
  if (!bar || !note) return;
  // Copied first because the erase invalidates `note`, while the undo record and the redraw still
  // need its values.
  const Note removed = *note;
  bar->notes.erase(bar->notes.begin() + (note - bar->notes.data()));
  PushUndo(song, UndoRecord{1, UndoNoteDeleted, NoteUndo{bar, removed}});
  ui.RedrawCells(removed.position, removed.pitch, removed.duration);
}

void MoveNote(Song& song, EditorUi& ui, int deltaPosition, int deltaPitch) {
  auto lock = song.Lock();
  Bar* bar = song.CursorBar();
  Note* note = NoteAtCursor(song);
  if (!bar || !note) return;
  // The old place is redrawn as well, so this call must come before the values change.
  ui.RedrawCells(note->position, note->pitch, note->duration);
  int position = static_cast<int8_t>(note->position + deltaPosition);
  if (position < 0) position = 0;
  // A note that runs over the end is pushed back: in a bar of 64, position 60 with duration 16
  // becomes 48. A note longer than the bar gives a negative value, which the next line raises to
  // 0.
  if (position + note->duration > bar->length) position = bar->length - note->duration;
  note->position = static_cast<int8_t>(std::max(position, 0));
  note->pitch = ClampPitch(note->pitch + deltaPitch);
  song.modified = 1;
  ui.RedrawCells(note->position, note->pitch, note->duration);
}

namespace {

// (d + delta) rounded down to the grid, the grid itself when that is 0, and never more
// than a byte can hold.
int SnappedLength(int length, int delta, int grid) {
  grid = std::max(grid, 1);
  int value = length + delta;
  // With grid 8, a length of 20 plus 8 becomes 24, and 8 minus 8 becomes 0 and then 8.
  value -= value % grid;
  if (value == 0) value = grid;
  // The largest multiple of the grid that a byte can hold, such as 248 for grid 8.
  const int largest = 255 - 255 % grid;
  return std::clamp(value, grid, largest);
}

}  // namespace

// Works on the note at the cursor, or, when there is none, on the length that InsertNote gives to
// the next note.
void ChangeNoteLength(Song& song, EditorUi& ui, int delta) {
  auto lock = song.Lock();
  if (Note* note = NoteAtCursor(song)) {
    const int old = note->duration;
    note->duration = static_cast<uint8_t>(SnappedLength(old, delta, song.grid));
    // The longer of the two lengths also covers the cells that a shortened note gives up.
    ui.RedrawCells(note->position, note->pitch, std::max<int>(old, note->duration));
    song.modified = 1;
    FitNotes(song, ui);
    return;
  }
  const int old = song.noteLength;
  song.noteLength = SnappedLength(old, delta, song.grid);
  ui.RedrawCells(song.cursorPos, song.cursorPitch, std::max(old, song.noteLength));
}

void ToggleNoteAttribute(Song& song, EditorUi& ui, uint16_t attribute, bool needsLaterNote) {
  auto lock = song.Lock();
  Bar* bar = song.CursorBar();
  Note* note = NoteAtCursor(song);
  if (!bar || !note) return;
  // A note at the same position, as in a chord, does not count as later. Without a later one the
  // attribute stays unchanged.
  if (needsLaterNote) {
    const bool laterNote = std::any_of(bar->notes.begin(), bar->notes.end(),
                                       [&](const Note& n) { return n.position > note->position; });
    if (!laterNote) {
      ui.Beep(440, 200);
      return;
    }
  }
  note->attributes ^= attribute;
  song.modified = 1;
  ui.RedrawCells(note->position, note->pitch, note->duration);
}

void SetGrid(Song& song, EditorUi& ui, int spacing) {
  if (spacing < 1) return;
  auto lock = song.Lock();
  song.grid = spacing;
  const int old = song.cursorPos;
  // Moves the cursor left onto the new grid: from 21 with spacing 8 to 16.
  song.cursorPos -= song.cursorPos % spacing;
  if (song.cursorPos != old) {
    ui.RedrawCells(old, song.cursorPitch, 1);
    ui.RedrawCells(song.cursorPos, song.cursorPitch, 1);
  }
}

// Asks about each note that runs over the end of the cursor bar: in a bar of 48, a note at 40 with
// duration 16 is cut to 8. A refusal leaves the note too long, so the next call asks again. The
// lock stays held while the question is open.
void FitNotes(Song& song, EditorUi& ui) {
  auto lock = song.Lock();
  Bar* bar = song.CursorBar();
  if (!bar) return;
  for (Note& note : ListOrder(bar->notes)) {
    // A note that starts outside the bar (possible in a damaged file) cannot be shortened
    // into it; its duration is left alone rather than wrapped.
    if (note.position < 0 || note.position >= bar->length) continue;
    if (note.position + note.duration <= bar->length) continue;
    if (ui.AskYesNo(FitNotesTitle, FitNotesQuestion)) {
      note.duration = static_cast<uint8_t>(bar->length - note.position);
      song.modified = 1;
      // The duration is a byte, so a width of 255 covers whatever length the note had before.
      ui.RedrawCells(note.position, note.pitch, 255);
    }
  }
}

void ClearLyricsAtCursor(Song& song, EditorUi& ui) {
  auto lock = song.Lock();
  Bar* bar = song.CursorBar();
  if (!bar) return;
  // Matching entries stay in the list; only their verses are emptied.
  for (LyricEntry& entry : bar->lyrics) {
    if (entry.position != song.cursorPos) continue;
    for (Cp850String& verse : entry.verses) {
      if (!verse.empty()) song.modified = 1;  // closing must ask before verses are lost
      verse.clear();
    }
  }
  ui.RedrawWindow();
}

}  // namespace quavel
