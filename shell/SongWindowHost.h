// What a song window asks of the shell: what its editor asks, and what its frame asks. The
// open documents implement it for all their windows.
//
// GUI thread only.
#pragma once

#include "editor/EditorHost.h"

namespace quavel {

class SongWindow;

class SongWindowHost : public EditorHost {
 public:
  // Asks to save a modified song; false keeps the window open.
  virtual bool MayClose(SongWindow& window) = 0;
  // The window came to the top.
  virtual void Activated(SongWindow& window) = 0;
};

}  // namespace quavel
