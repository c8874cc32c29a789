/*
 * Reverts recorded operations on a song and copies, deletes and pastes runs of selected bars.
 * DeleteBars and PasteBars push one record per bar and leave the operation's total in the record
 * that ends up on top; Undo reads that total and pops as many. Ownership travels with the records:
 * a deleted bar moves from its track into its record and back, while a pasted bar belongs to the
 * track and its record only points at it. The helpers in the unnamed namespace take no lock and
 * rely on Undo or the bar operations to hold it.
 */
#include "model/UndoClipboard.h"

#include <algorithm>

namespace quavel {
namespace {

void RevertTop(Song& song, EditorUi& ui) {
  // The record is moved out before the pop, because popping destroys the entry and with it the
  // note that has to go back.
  UndoRecord record = std::move(song.undoStack.back());
  song.undoStack.pop_back();
  switch (record.kind) {
    case UndoNoteDeleted: {
      auto& data = std::get<NoteUndo>(record.data);
      LinkAtHead(data.bar->notes, data.note);
      if (song.editMode == BarMode) ui.RedrawWindow();
      break;
    }
    case UndoNoteInserted: {
      auto& data = std::get<NoteUndo>(record.data);
      auto& notes = data.bar->notes;
      auto it = std::find_if(notes.begin(), notes.end(),
                             [&](const Note& n) { return n.id == data.note.id; });
      if (it != notes.end()) notes.erase(it);
      if (song.editMode == BarMode) ui.RedrawWindow();
      break;
    }
    case UndoBarDeleted: {
      auto& data = std::get<BarDeleteUndo>(record.data);
      Track& track = song.tracks[Song::ClampTrack(data.track)];
      const int32_t index = std::clamp<int32_t>(data.index, 0, track.barCount());
      track.bars.insert(track.bars.begin() + index, std::move(data.bar));
      if (song.editMode != BarMode) ui.RedrawTrackRow(data.track);
      break;
    }
    case UndoBarInserted: {
      auto& data = std::get<BarInsertUndo>(record.data);
      Track& track = song.tracks[Song::ClampTrack(data.track)];
      auto it = std::find_if(track.bars.begin(), track.bars.end(),
                             [&](const auto& bar) { return bar.get() == data.bar; });
      if (it != track.bars.end()) track.bars.erase(it);  // frees the bar with its notes
      if (song.editMode != BarMode) ui.RedrawTrackRow(data.track);
      break;
    }
  }
}

struct Selection {
  int32_t first, last;
};

// The anchor may lie on either side of the cursor: cursor 7 and anchor 3 give 3..7. Both ends are
// inclusive and not yet limited to the track; the callers do that.
Selection SelectedBars(const Song& song) {
  return {std::min(song.cursorBar, song.anchorBar), std::max(song.cursorBar, song.anchorBar)};
}

// Takes back a run of bar records of one track in one pass, so that undoing thousands of
// inserted or deleted bars does not move the rest of the track once per bar. Returns how
// many records it took (0 when the top record does not start such a run).
int32_t RevertBarRun(Song& song, EditorUi& ui, int32_t limit) {
  const UndoRecord& top = song.undoStack.back();
  if (top.kind != UndoBarInserted && top.kind != UndoBarDeleted) return 0;
  // The values that define the run are copied, since `top` refers into the stack and dangles after
  // the first pop.
  const UndoKind kind = top.kind;
  const int32_t trackIndex = kind == UndoBarInserted ? std::get<BarInsertUndo>(top.data).track
                                                     : std::get<BarDeleteUndo>(top.data).track;
  const int32_t index = kind == UndoBarDeleted ? std::get<BarDeleteUndo>(top.data).index : 0;
  Track& track = song.tracks[Song::ClampTrack(trackIndex)];
  int32_t taken = 0;
  if (kind == UndoBarInserted) {
    std::vector<const Bar*> bars;
    while (taken < limit && !song.undoStack.empty()) {
      const UndoRecord& r = song.undoStack.back();
      if (r.kind != kind || std::get<BarInsertUndo>(r.data).track != trackIndex) break;
      bars.push_back(std::get<BarInsertUndo>(r.data).bar);
      song.undoStack.pop_back();
      ++taken;
    }
    // Sorted pointers allow a binary search per bar, so the track is walked once however many bars
    // go. Erasing an element frees its bar, and the remaining bars keep their order.
    std::sort(bars.begin(), bars.end());
    std::erase_if(track.bars, [&](const auto& bar) {
      return std::binary_search(bars.begin(), bars.end(), bar.get());
    });
  } else {
    // Each record goes back at `index` before the one popped earlier, so the run ends up in
    // the reverse of the popping order.
    std::vector<std::unique_ptr<Bar>> run;
    while (taken < limit && !song.undoStack.empty()) {
      UndoRecord& r = song.undoStack.back();
      if (r.kind != kind) break;
      auto& data = std::get<BarDeleteUndo>(r.data);
      if (data.track != trackIndex || data.index != index) break;
      run.push_back(std::move(data.bar));
      song.undoStack.pop_back();
      ++taken;
    }
    std::reverse(run.begin(), run.end());
    const int32_t at = std::clamp<int32_t>(index, 0, track.barCount());
    track.bars.insert(track.bars.begin() + at, std::make_move_iterator(run.begin()),
                      std::make_move_iterator(run.end()));
  }
  if (song.editMode != BarMode) ui.RedrawTrackRow(trackIndex);
  return taken;
}

}  // namespace

void Undo(Song& song, EditorUi& ui) {
  auto lock = song.Lock();
  if (song.undoStack.empty()) return;
  // Counts in the records below the top are ignored. The limit passed on shrinks with what is
  // done, so a run cannot reach into the previous operation, even if that one deleted bars at the
  // same index of the same track.
  const int32_t count = song.undoStack.back().count;
  for (int32_t i = 0; i < count && !song.undoStack.empty();) {
    const int32_t taken = RevertBarRun(song, ui, count - i);
    if (taken > 0) {
      i += taken;
    } else {
      RevertTop(song, ui);
      ++i;
    }
  }
}

void CopyBars(Song* song, Clipboard& clipboard) {
  if (!song) return;
  auto lock = song->Lock();
  clipboard.bars.clear();
  const Track& track = song->cursorTrackRef();
  const auto [first, last] = SelectedBars(*song);
  // The clipboard is already emptied here, so a selection past the end leaves nothing to paste.
  if (first >= track.barCount()) return;
  for (int32_t i = std::max(first, 0); i <= last && i < track.barCount(); ++i) {
    clipboard.bars.push_back(CopyBar(*track.bars[i], true));
  }
}

void DeleteBars(Song* song, EditorUi& ui) {
  if (!song) return;
  auto lock = song->Lock();
  Track& track = song->cursorTrackRef();
  const auto [first, last] = SelectedBars(*song);
  if (first >= track.barCount()) return;
  const int32_t s = std::max(first, 0);
  const int32_t e = std::min(last, track.barCount() - 1);
  if (e < s) return;
  // Every record holds index s: undo, taking the records back last first, puts the bars back
  // at s one after the other and so restores their order.
  int32_t removed = 0;
  // Deleting bars 4..6 pushes the counts 1, 2, 3, so the top record says 3. The emptied slots stay
  // null in the track until the erase below, so both steps belong under the same lock.
  for (int32_t i = s; i <= e; ++i) {
    ++removed;
    PushUndo(*song, UndoRecord{removed, UndoBarDeleted,
                               BarDeleteUndo{std::move(track.bars[i]), s, song->cursorTrack}});
  }
  track.bars.erase(track.bars.begin() + s, track.bars.begin() + e + 1);
  ui.RedrawTrackRow(song->cursorTrack);
  ui.RefreshStatus();
}

void CutBars(Song* song, Clipboard& clipboard, EditorUi& ui) {
  // The copy has to come first, because DeleteBars moves the selected bars out of the track.
  CopyBars(song, clipboard);
  DeleteBars(song, ui);
}

void PasteBars(Song* song, const Clipboard& clipboard, EditorUi& ui) {
  if (!song || clipboard.empty()) return;
  auto lock = song->Lock();
  Track& track = song->cursorTrackRef();
  std::vector<std::unique_ptr<Bar>> fresh;
  fresh.reserve(clipboard.bars.size());
  for (const auto& source : clipboard.bars) {
    // The record's raw pointer stays valid when the unique_ptr moves into the track, because the
    // move hands over the bar without relocating it.
    fresh.push_back(CopyBar(*source, true));
    PushUndo(*song,
             UndoRecord{1, UndoBarInserted, BarInsertUndo{fresh.back().get(), song->cursorTrack}});
  }
  // The early return on an empty clipboard guarantees a record of this paste on top. Three pasted
  // bars end up with the counts 1, 1, 3.
  song->undoStack.back().count = static_cast<int32_t>(fresh.size());
  const int32_t n = std::clamp<int32_t>(song->cursorBar, 0, track.barCount());
  track.bars.insert(track.bars.begin() + n, std::make_move_iterator(fresh.begin()),
                    std::make_move_iterator(fresh.end()));
  ui.RedrawTrackRow(song->cursorTrack);
  ui.RefreshStatus();
}

}  // namespace quavel
