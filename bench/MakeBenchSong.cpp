// Writes a song of regular notes as a song file or a MIDI file, for timing quavel-convert from
// the command line: make_bench_song TRACKS BARS NOTES_PER_BAR OUTPUT(.mus|.mid)
// Every used track gets BARS bars of 4/4 with NOTES_PER_BAR equal notes (1, 2, 4, 8 or 16)
// rising by step; TRACKS 16, BARS 2000 and NOTES_PER_BAR 16 give the song of the benchmarks.
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>

#include "base/AtomicFile.h"
#include "midi/MidiFileWriter.h"
#include "model/Song.h"
#include "model/SongFile.h"

namespace {

bool ParseCount(const char* text, int low, int high, int& value) {
  const std::string s(text);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size() && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quavel;
  int tracks = 0, bars = 0, notes = 0;
  if (argc != 5 || !ParseCount(argv[1], 1, TrackCount, tracks) ||
      !ParseCount(argv[2], 1, 100000, bars) || !ParseCount(argv[3], 1, 16, notes) ||
      64 % notes != 0) {
    std::fputs("usage: make_bench_song TRACKS(1-16) BARS NOTES_PER_BAR(1,2,4,8,16) OUT.mus|.mid\n",
               stderr);
    return 2;
  }
  const std::string out = argv[4];
  auto song = std::make_unique<Song>();
  NewSong(*song, 1);
  const int length = 64 / notes;
  for (int t = 0; t < tracks; ++t) {
    Track& track = song->tracks[t];
    track.bars.clear();
    for (int b = 0; b < bars; ++b) {
      auto bar = NewBar();
      // Linked from the last note to the first, so the list reads in time order.
      for (int n = notes - 1; n >= 0; --n) {
        LinkAtHead(bar->notes, Note{static_cast<int8_t>(n * length), static_cast<uint8_t>(length),
                                    static_cast<uint8_t>(48 + (n + b + t) % 24), 0, 0});
      }
      track.bars.push_back(std::move(bar));
    }
  }
  const bool midi = out.size() > 4 && out.compare(out.size() - 4, 4, ".mid") == 0;
  std::string error;
  if (midi ? !WriteFileAtomically(out, EncodeMidiFile(*song), &error)
           : !WriteSongFile(*song, out).ok) {
    std::fprintf(stderr, "make_bench_song: cannot write %s %s\n", out.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
