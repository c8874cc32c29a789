// What the layout tests compare: the pieces, slots and columns of a laid-out song.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "layout/ScoreLayout.h"

namespace quavel::test {

// One piece as the tests compare it: where it starts and what is written.
struct Piece {
  int position;
  int duration;
  int step;
  int accidental;
  uint16_t attributes;
  friend bool operator==(const Piece&, const Piece&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Piece& p) {
    return out << "{@" << p.position << " d" << p.duration << " s" << p.step << " a" << p.accidental
               << " attr 0x" << std::hex << p.attributes << std::dec << "}";
  }
};

// The pieces of one staff in a column, slot by slot, each slot's list head first.
inline std::vector<Piece> PiecesOf(const BarColumn& column, int staff) {
  std::vector<Piece> out;
  for (const auto& slot : column.slots) {
    for (const ScoreNote& n : slot->staffNotes[staff]) {
      out.push_back({slot->position, n.duration, n.step, n.accidental, n.attributes});
    }
  }
  return out;
}

// The notes only (no rests) of one staff in a column.
inline std::vector<Piece> NotesOf(const BarColumn& column, int staff) {
  std::vector<Piece> out;
  for (const Piece& p : PiecesOf(column, staff)) {
    if (!(p.attributes & NoteRest)) out.push_back(p);
  }
  return out;
}

inline std::vector<int> SlotPositions(const BarColumn& column) {
  std::vector<int> out;
  for (const auto& slot : column.slots) out.push_back(slot->position);
  return out;
}

inline const BarColumn& ColumnOf(const Song& song, int c) {
  const ScoreLayout* layout = LayoutOf(song);
  EXPECT_NE(layout, nullptr);
  return layout->columns.at(c);
}

inline const TimeSlot& SlotAt(const BarColumn& column, int position) {
  for (const auto& slot : column.slots) {
    if (slot->position == position) return *slot;
  }
  ADD_FAILURE() << "no slot at " << position;
  return *column.slots.front();
}

}  // namespace quavel::test
