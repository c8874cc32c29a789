// The enabled, checked and text state of menu items, recomputed whenever a menu opens.
#pragma once

#include <string>

#include "model/Song.h"
#include "model/UndoClipboard.h"

namespace quavel {

// A menu addressed by item id; ids the menu does not contain are ignored by implementations.
class MenuModel {
 public:
  virtual ~MenuModel() = default;
  virtual void SetEnabled(int id, bool enabled) = 0;
  virtual void SetChecked(int id, bool checked) = 0;
  virtual void SetText(int id, const std::string& text) = 0;  // UTF-8
};

// `current` is the current song or null; `openSongs` how many songs are open.
void UpdateMenuState(const Song* current, int openSongs, const Clipboard& clipboard,
                     MenuModel& menu);

// False for the bar commands (cut, copy, paste, delete, insert bars) in score mode: they act on
// the track view's selection, which score mode hides, so there they are disabled and do nothing.
bool BarCommandWorks(const Song& song, int command);

// The text of the undo item for the song's top undo record.
std::string UndoItemText(const Song& song);

}  // namespace quavel
