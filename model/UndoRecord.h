// One entry of a song's undo stack and its three kinds of data. The stack owns what it
// refers to: a removed note or bar lives in its record until Undo links it back.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>

#include "model/SongRecords.h"

namespace quavel {

enum UndoKind : uint8_t {
  UndoNoteDeleted = 0,
  UndoNoteInserted = 1,
  UndoBarDeleted = 2,
  UndoBarInserted = 3
};

// Kinds 0 and 1. `bar` is a bar of the song or of a bar-deleted record below this one: records
// are taken back last first, so the bar is alive whenever this record is reverted.
struct NoteUndo {
  Bar* bar = nullptr;
  Note note;  // kind 0: the removed note; kind 1: the inserted note (found again by its id)
};

struct BarDeleteUndo {
  std::unique_ptr<Bar> bar;  // the removed bar, owned by the record
  int32_t index = 0;
  int32_t track = 0;
};

struct BarInsertUndo {
  Bar* bar = nullptr;  // the inserted bar, owned by its track; found again by identity
  int32_t track = 0;
};

struct UndoRecord {
  // On an operation's top record: how many records one Undo pops. Wider than the old 16 bits
  // so that inserting or pasting more than 32767 bars cannot wrap it.
  int32_t count = 1;
  UndoKind kind = UndoNoteDeleted;
  std::variant<NoteUndo, BarDeleteUndo, BarInsertUndo> data;
};

}  // namespace quavel
