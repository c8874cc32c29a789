// Songs and paths shared by the benchmarks.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "model/Song.h"

namespace quavel::bench {

// 16 tracks x 2,000 bars x 16 sixteenth notes; with `lyricEvery` > 0 a lyric entry in every
// that many bars.
inline std::unique_ptr<Song> SixteenthsSong(int lyricEvery = 0) {
  auto song = std::make_unique<Song>();
  NewSong(*song, 1);
  for (Track& track : song->tracks) {
    for (int b = 0; b < 2000; ++b) {
      auto bar = NewBar();
      for (int n = 0; n < 16; ++n) {
        LinkAtHead(bar->notes,
                   Note{static_cast<int8_t>(n * 4), 4, static_cast<uint8_t>(48 + n), 0, 0});
      }
      if (lyricEvery > 0 && b % lyricEvery == 0) {
        LyricEntry e = NewLyricEntry();
        e.verses[0] = Cp850String::FromUtf8("Silbe");
        LinkAtHead(bar->lyrics, e);
      }
      track.bars.push_back(std::move(bar));
    }
  }
  return song;
}

// A file in the temporary directory.
inline std::string BenchPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

}  // namespace quavel::bench
