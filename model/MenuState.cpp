#include "model/MenuState.h"

#include <initializer_list>

namespace quavel {
namespace {

constexpr int kUndo = 1010, kCut = 1011, kCopy = 1012, kPaste = 1013, kDelete = 1014;
constexpr int kTrackMode = 1041, kBarMode = 1040, kScoreMode = 1042;
constexpr int kTrackOptions = 1034, kBarOptions = 1018;
constexpr int kBarMenu = 1056, kNoteMenu = 1057, kSpacingMenu = 1058;

// Items that need a song, besides the edit commands and the modes.
constexpr std::initializer_list<int> kSongItems = {1003, 1004, 1005, 1035, 1006, 1036};
constexpr std::initializer_list<int> kSongItems2 = {1041, 1037, 1034, 1040, 1016, 1038,
                                                    1018, 1042, 1045, 1056, 1057, 1058};
constexpr std::initializer_list<int> kNeedOpenSong = {1009, 1021, 1060, 1022, 1023, 1024, 1025};

void SetAll(MenuModel& menu, std::initializer_list<int> ids, bool enabled) {
  for (int id : ids) menu.SetEnabled(id, enabled);
}

}  // namespace

std::string UndoItemText(const Song& song) {
  const UndoRecord* top = song.undoTop();
  if (!top) return "Widerrufen\tAlt+Rück";
  switch (top->kind) {
    case UndoNoteDeleted:
      return "Widerrufen: Note löschen\tAlt+Rück";
    case UndoNoteInserted:
      return "Widerrufen: Note einfügen\tAlt+Rück";
    case UndoBarDeleted:
      return "Widerrufen: Takt löschen\tAlt+Rück";
    case UndoBarInserted:
      return "Widerrufen: Takt einfügen\tAlt+Rück";
  }
  return "Widerrufen\tAlt+Rück";
}

void UpdateMenuState(const Song* current, int openSongs, const Clipboard& clipboard,
                     MenuModel& menu) {
  if (current) {
    auto lock = current->Lock();
    menu.SetEnabled(kUndo, current->undoTop() != nullptr);
    SetAll(menu, {kCut, kCopy, kDelete}, true);
    SetAll(menu, kSongItems, true);
    menu.SetEnabled(kPaste, !clipboard.empty());
    SetAll(menu, kSongItems2, true);
    menu.SetChecked(kTrackMode, current->editMode == TrackMode);
    menu.SetChecked(kBarMode, current->editMode == BarMode);
    menu.SetChecked(kScoreMode, current->editMode == ScoreMode);
    if (current->editMode == BarMode) {
      menu.SetEnabled(kBarMenu, false);
    } else if (current->editMode == ScoreMode) {
      SetAll(menu, {kTrackOptions, kBarOptions, kBarMenu, kNoteMenu, kSpacingMenu}, false);
    }
    menu.SetText(kUndo, UndoItemText(*current));
  } else {
    SetAll(menu, {kTrackMode, kBarMode, kScoreMode}, false);
    for (int id : {kTrackMode, kBarMode, kScoreMode}) menu.SetChecked(id, false);
    SetAll(menu, {kUndo, kCut, kCopy, kPaste, kDelete}, false);
    SetAll(menu, kSongItems, false);
    SetAll(menu, kSongItems2, false);
  }
  SetAll(menu, kNeedOpenSong, openSongs > 0);
}

}  // namespace quavel
