// Turns the note events of one track chunk into notes in bars: every note-on lasts until the
// first later note-off of the same key and lands in the bar the meters give for its time. A
// bar's volume is the rounded mean velocity of the notes that start in it; a bar without notes
// keeps the volume of the bar before (the first bars that of the first bar with notes).
//
// The notes go into one flat list while the chunk is read; the bars are made at the end, their
// notes in one shared block (NotePool).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "midi/ImportedLook.h"
#include "midi/MeterList.h"
#include "midi/MidiFileReader.h"
#include "model/SongRecords.h"

namespace quavel {

class NotePlacer {
 public:
  explicit NotePlacer(const MeterList& meters) : meters_(meters) {}

  // Starts a new chunk of `chunkSize` bytes; keeps the memory of the last one.
  void Reset(size_t chunkSize = 0);

  void OnNote(int32_t time, bool off, uint8_t key, uint8_t velocity) {
    if (off) {
      // Only the time is noted: the lengths are worked out when the bars are made, so that
      // nothing here waits for the note-on's record to be read back.
      for (uint32_t i = pending_[key]; i != 0;) {
        PlacedNote& placed = notes_[i - 1];
        placed.offTime = time;
        i = placed.nextPending;
      }
      pending_[key] = 0;
      return;
    }
    // Most notes fall into the bar of the note before. Before the first bar is made, and once
    // the notes ran past the last bar an import may have, every note-on asks FindBar.
    if (time >= barEnd_ && !FindBar(time)) return;
    notes_.push_back({time, time + kUnfinishedNoteLength, pending_[key],
                      static_cast<uint16_t>(bar_), static_cast<uint8_t>(key < 12 ? 0 : key - 12),
                      static_cast<int8_t>(time - barStart_)});
    pending_[key] = static_cast<uint32_t>(notes_.size());
    velocitySum_ += velocity;
  }

  // Appends the bars up to the last note's to `bars` and counts the notes' pitches.
  void MakeBars(std::vector<std::unique_ptr<Bar>>& bars, PitchCounts& pitches) const;

  // False when notes lay beyond the last bar an import may have.
  bool complete() const { return complete_; }
  int noteCount() const { return static_cast<int>(notes_.size()); }

 private:
  struct PlacedNote {
    int32_t onTime;
    int32_t offTime;       // until a note-off ends the note, the on time + kUnfinishedNoteLength
    uint32_t nextPending;  // 1 + index of the note of the same key started before; 0 for none
    uint16_t bar;
    uint8_t pitch;
    int8_t position;  // of the note in its bar
  };
  static_assert(MaxImportBars <= 65536, "a placed note keeps its bar in 16 bits");
  struct BarMeter {
    uint32_t firstNote;    // index of the bar's first note: its notes lie up to the next bar's
    uint32_t velocitySum;  // of the notes that start in the bar
    uint8_t numerator, denominator, length;
  };

  static constexpr uint8_t kUnfinishedNoteLength = 96;  // a note-on no note-off ends

  // Moves to the bar that holds `time`, making the bars up to it; false when that lies beyond
  // the last bar an import may have.
  bool FindBar(int32_t time);
  void AddBar();

  const MeterList& meters_;
  std::vector<PlacedNote> notes_;  // in note-on order
  std::vector<BarMeter> bars_;
  // Per key, 1 + index of the latest note not yet ended; 0 for none. The notes of a key that
  // wait for their note-off form a chain through `nextPending`.
  std::array<uint32_t, 256> pending_{};
  int32_t barStart_ = 0;
  // End of bar `bar_` once it is made: 0 before, and below every time once `complete_` is false.
  int32_t barEnd_ = 0;
  int bar_ = 0;
  int32_t nextBarStart_ = 0;
  // Velocities of the notes of bar `bar_` not yet added to its BarMeter (kept here, so that a
  // note does not reach into the bar table).
  uint32_t velocitySum_ = 0;
  bool complete_ = true;
};

// True when every bar has the meter `meters` gives at its start: notes placed into these bars
// lie where they would have with exactly those meters from the beginning.
bool BarsFollowMeters(const std::vector<std::unique_ptr<Bar>>& bars, const MeterList& meters);

}  // namespace quavel
