#include "tests/midi/MidiTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace quavel::test {

std::string Hex(std::string_view bytes) {
  std::string out;
  char buffer[4];
  for (unsigned char c : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X", c);
    if (!out.empty()) out += ' ';
    out += buffer;
  }
  return out;
}

std::string Bytes(std::string_view hex) {
  std::string out;
  int nibbles = 0;
  int value = 0;
  for (char c : hex) {
    if (c == ' ' || c == '\n') continue;
    value = value * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    if (++nibbles == 2) {
      out += static_cast<char>(value);
      nibbles = value = 0;
    }
  }
  return out;
}

std::string DumpSong(const Song& song, bool sortNotes) {
  std::string out;
  for (int t = 0; t < TrackCount; ++t) {
    const Track& track = song.tracks[t];
    if (track.bars.empty()) continue;
    out += std::to_string(t) + " '" + track.name.ToUtf8() +
           "' i=" + std::to_string(track.instrument) + "\n";
    for (const auto& bar : track.bars) {
      out += "  " + std::to_string(bar->numerator) + "/" + std::to_string(bar->denominator) + " " +
             std::to_string(bar->length) + ":";
      std::vector<Note> notes(bar->notes.rbegin(), bar->notes.rend());
      if (sortNotes) {
        std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
          return std::tie(a.position, a.pitch, a.duration) <
                 std::tie(b.position, b.pitch, b.duration);
        });
      }
      for (const Note& n : notes) {
        out += " " + std::to_string(n.position) + "+" + std::to_string(n.duration) + "@" +
               std::to_string(n.pitch);
      }
      out += "\n";
    }
  }
  return out;
}

std::string Fixture(const std::string& name) {
  return std::string(QUAVEL_MIDI_FIXTURES) + "/" + name;
}

}  // namespace quavel::test
