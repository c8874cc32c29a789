// Undo of the last operation and the program's own bar clipboard, shared by all songs.
#pragma once

#include <memory>
#include <vector>

#include "model/EditorUi.h"
#include "model/Song.h"

namespace quavel {

// Copied bars in the order of the bars they were copied from; each owns its notes and its own
// copies of the lyric entries.
struct Clipboard {
  std::vector<std::unique_ptr<Bar>> bars;
  bool empty() const { return bars.empty(); }
};

// Takes back the operation on top of the undo stack (as many records as its count says).
void Undo(Song& song, EditorUi& ui);

// The clipboard operations work on the selected bars of the current song; `song` is null when
// no song is open, and then they do nothing.
void CopyBars(Song* song, Clipboard& clipboard);
void DeleteBars(Song* song, EditorUi& ui);
void CutBars(Song* song, Clipboard& clipboard, EditorUi& ui);
void PasteBars(Song* song, const Clipboard& clipboard, EditorUi& ui);

}  // namespace quavel
