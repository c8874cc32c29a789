// Small songs built in code for the layout tests, and a readable dump of a column's pieces.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

#include "score/ScoreLayout.h"

namespace quavel::test {

inline std::unique_ptr<Song> NewTestSong() {
  auto song = std::make_unique<Song>();
  NewSong(*song, 1);
  return song;
}

struct N {
  int position, duration, pitch;
  uint16_t attributes = 0;
};

// Appends a bar of numerator/denominator to a track, notes linked at the head in the order given.
inline Bar& AddBar(Song& song, int track, std::initializer_list<N> notes = {}, int numerator = 4,
                   int denominator = 4) {
  auto bar = NewBar();
  bar->numerator = static_cast<uint8_t>(numerator);
  bar->denominator = static_cast<uint8_t>(denominator);
  bar->length = BarLengthFor(numerator, denominator);
  for (const N& n : notes) {
    LinkAtHead(bar->notes, Note{static_cast<int8_t>(n.position), static_cast<uint8_t>(n.duration),
                                static_cast<uint8_t>(n.pitch), n.attributes, 0});
  }
  song.tracks[track].bars.push_back(std::move(bar));
  return *song.tracks[track].bars.back();
}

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
