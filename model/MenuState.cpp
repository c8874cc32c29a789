/*
 * Derives the state of the menu items from the current song's mode, its undo stack, the clipboard
 * and the number of open songs. With a song, `UpdateMenuState` first enables the items broadly and
 * then takes back what the mode rules out, so the order of its steps matters. Without one, it
 * disables the song items and clears the mode checks. `BarCommandWorks` answers for a single
 * command from the same list that score mode disables here, which keeps menu and command handling
 * in agreement.
 */
#include "model/MenuState.h"

#include <initializer_list>

#include "model/Commands.h"

namespace quavel {
namespace {

constexpr int kUndo = CmdUndo, kCut = CmdCut, kCopy = CmdCopy, kPaste = CmdPaste,
              kDelete = CmdDelete;
constexpr int kTrackMode = CmdTrackMode, kBarMode = CmdBarMode, kScoreMode = CmdScoreMode;
constexpr int kTrackOptions = CmdTrackOptions, kBarOptions = CmdBarOptions;
constexpr int kBarMenu = MenuBar, kNoteMenu = MenuNote, kSpacingMenu = MenuSpacing;

// Items that need a song, besides the edit commands and the modes.
constexpr std::initializer_list<int> kSongItems = {CmdSave,   CmdSaveAs, CmdSaveAll,
                                                   CmdExport, CmdPrint,  CmdPlay};
constexpr std::initializer_list<int> kSongItems2 = {
    CmdTrackMode,  CmdTranspose, CmdTrackOptions,  CmdBarMode, CmdInsertBars, CmdDeleteBars,
    CmdBarOptions, CmdScoreMode, CmdScoreSettings, MenuBar,    MenuNote,      MenuSpacing};
constexpr std::initializer_list<int> kNeedOpenSong = {
    MenuEdit, MenuWindow, MenuSong, CmdTile, CmdCascade, CmdArrangeIcons, CmdCloseAll};

// The commands that act on the selected bars of the track view.
constexpr std::initializer_list<int> kBarCommands = {CmdCut, CmdCopy, CmdPaste, CmdDelete,
                                                     CmdInsertBars};

void SetAll(MenuModel& menu, std::initializer_list<int> ids, bool enabled) {
  for (int id : ids) menu.SetEnabled(id, enabled);
}

}  // namespace

bool BarCommandWorks(const Song& song, int command) {
  // No lock: the mode changes only on the GUI thread, which asks here, and a song that is
  // being loaded must not hold up every other command.
  for (int id : kBarCommands) {
    // For example, `CmdPaste` gives false in score mode and true in bar mode; a command outside
    // the list gives true in every mode.
    if (id == command) return song.editMode != ScoreMode;
  }
  return true;
}

// Takes no lock itself; `UpdateMenuState` calls it with the song's lock held, so the top record
// stays valid while it is read.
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
  // A record of any other kind can still be undone but gets the plain text.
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
      // Must follow the enabling calls above, which have just switched these items on.
      SetAll(menu, {kTrackOptions, kBarOptions, kBarMenu, kNoteMenu, kSpacingMenu}, false);
      // Overrides the clipboard test too: paste is disabled in score mode even when the clipboard
      // holds something.
      SetAll(menu, kBarCommands, false);
    }
    menu.SetText(kUndo, UndoItemText(*current));
  } else {
    SetAll(menu, {kTrackMode, kBarMode, kScoreMode}, false);
    for (int id : {kTrackMode, kBarMode, kScoreMode}) menu.SetChecked(id, false);
    SetAll(menu, {kUndo, kCut, kCopy, kPaste, kDelete}, false);
    SetAll(menu, kSongItems, false);
    SetAll(menu, kSongItems2, false);
  }
  // Depends on the count alone, so it stands outside both branches and applies with or without a
  // current song.
  SetAll(menu, kNeedOpenSong, openSongs > 0);
}

}  // namespace quavel
