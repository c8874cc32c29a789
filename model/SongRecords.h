// The records a song is made of: notes, lyric entries, bars, tracks, brackets and the song info.
// Plain data owned by value; a Track owns its bars, a Bar its notes and lyric entries.
//
// List order: the song file and every reader see notes, lyric entries and brackets as singly
// linked lists whose new elements go to the head. Here those lists are vectors (a bar's notes
// a NoteList, which behaves as one) whose *back* is the head, so linking at the head is
// push_back and a load (which links each record read at the head) is a plain push_back in file
// order. `ListOrder()` walks them head first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Codepage850.h"
#include "model/BarStorage.h"
#include "model/NoteList.h"

namespace quavel {

// Note attribute bits.
inline constexpr uint16_t NoteLegato = 0x0001;
inline constexpr uint16_t NoteTrill = 0x0002;
inline constexpr uint16_t NoteStaccato = 0x0004;
inline constexpr uint16_t NoteBeam = 0x0010;
inline constexpr uint16_t NoteFermata = 0x0020;
inline constexpr uint16_t NoteCrescendo = 0x0040;
inline constexpr uint16_t NoteDecrescendo = 0x0080;
inline constexpr uint16_t NoteWholeToneTrill = 0x0100;
inline constexpr uint16_t NoteTriplet = 0x0200;
inline constexpr uint16_t NoteCo = 0x0400;
inline constexpr uint16_t NoteRest = 0x0800;

// Bar flag bits.
inline constexpr uint8_t BarRepeatStart = 0x01;
inline constexpr uint8_t BarRepeatEnd = 0x02;
inline constexpr uint8_t BarDoubleLine = 0x04;

enum EditMode : uint8_t { TrackMode = 0, BarMode = 1, ScoreMode = 2 };

inline constexpr int TrackCount = 16;
inline constexpr int VerseCount = 8;
inline constexpr uint8_t StaffNotShown = 112;

struct LyricEntry {
  // Given, so that a new entry is not zeroed before its members are made (a loader makes
  // thousands).
  LyricEntry() noexcept {}
  std::array<Cp850String, VerseCount> verses;  // never absent
  int16_t position = 0;
};

struct Bar {
  NoteList notes;                  // back() is the list head
  std::vector<LyricEntry> lyrics;  // back() is the list head
  uint8_t tempo = 100;
  uint8_t volume = 127;
  uint8_t numerator = 4;
  uint8_t denominator = 4;
  uint8_t length = 64;
  uint8_t flags = 0;

  // Bars are allocated through BarStorage (see there); a bar is deleted like any other object.
  static void* operator new(std::size_t size) { return bar_storage::Allocate(size); }
  static void operator delete(void* bar) noexcept { bar_storage::Release(bar); }
};

struct Track {
  Cp850String name;                        // at most 79 bytes
  std::vector<std::unique_ptr<Bar>> bars;  // in order of time; index = bar number
  uint8_t instrument = 0;
  uint8_t clef = 0;
  float staffSize = 5.5f;
  uint8_t visible = 1;
  uint8_t showLabel = 1;

  int32_t barCount() const { return static_cast<int32_t>(bars.size()); }
  // The bar with this index, or nullptr when the track has none there.
  Bar* BarAt(int64_t index) const {
    return index >= 0 && index < static_cast<int64_t>(bars.size()) ? bars[index].get() : nullptr;
  }
};

struct Bracket {
  int32_t firstStaff = 0;
  int32_t lastStaff = 0;
  uint8_t isBrace = 0;
};

struct SongInfo {
  int16_t key = 0;   // 0 "C-Dur" .. 11 "F-Dur"
  Cp850String text;  // at most 511 bytes
};

// A pair of reverse iterators usable in range-for (std::views is not usable with clang 14 and
// libstdc++ 12, which the fuzzing build needs).
template <typename Iterator>
struct ReverseWalk {
  Iterator first, last;
  Iterator begin() const { return first; }
  Iterator end() const { return last; }
};

// Walks a head-at-back list from its head, the order the song file and the old lists use.
template <typename Vec>
auto ListOrder(Vec& list) {
  return ReverseWalk<decltype(list.rbegin())>{list.rbegin(), list.rend()};
}

// Links an element at the head of a head-at-back list.
template <typename Vec, typename T>
void LinkAtHead(Vec& list, T&& value) {
  list.push_back(std::forward<T>(value));
}

// A bar with the defaults of a new bar (tempo 100, volume 127, 4/4, length 64, no flags).
std::unique_ptr<Bar> NewBar();
// Empties a bar's notes and lyric entries. Freeing the bar itself is the owner's business.
void FreeBar(Bar& bar);
// A lyric entry at position 0 with eight empty verses.
LyricEntry NewLyricEntry();
// A copy of a bar's six byte fields and notes; the lyric entries are copied when asked.
std::unique_ptr<Bar> CopyBar(const Bar& source, bool withLyrics);
// numerator × 64 / denominator in integer arithmetic; 0 for a denominator of 0.
uint8_t BarLengthFor(int numerator, int denominator);

}  // namespace quavel
