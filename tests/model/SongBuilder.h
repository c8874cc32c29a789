// Small helpers that build songs for tests.
#pragma once

#include <initializer_list>
#include <memory>

#include "model/Song.h"

namespace quavel::test {

inline std::unique_ptr<Song> MakeSong() {
  auto song = std::make_unique<Song>();
  NewSong(*song, 1);
  return song;
}

// Appends a 4/4 bar with the given tempo and notes (position, duration, pitch) to a track;
// notes are linked at the head in the order given.
struct NoteSpec {
  int position, duration, pitch;
  uint16_t attributes = 0;
};

inline Bar& AddBar(Song& song, int track, int tempo = 100,
                   std::initializer_list<NoteSpec> notes = {}) {
  auto bar = NewBar();
  bar->tempo = static_cast<uint8_t>(tempo);
  for (const NoteSpec& n : notes) {
    LinkAtHead(bar->notes, Note{static_cast<int8_t>(n.position), static_cast<uint8_t>(n.duration),
                                static_cast<uint8_t>(n.pitch), n.attributes, 0});
  }
  song.tracks[track].bars.push_back(std::move(bar));
  return *song.tracks[track].bars.back();
}

inline std::vector<int> Tempos(const Track& track) {
  std::vector<int> out;
  for (const auto& bar : track.bars) out.push_back(bar->tempo);
  return out;
}

}  // namespace quavel::test
