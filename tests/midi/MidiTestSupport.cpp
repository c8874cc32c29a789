/*
 * Converts between the forms in which the MIDI tests state their data: hex text, file bytes and a
 * text picture of a song. Bytes and Hex are opposites, and SmfFile runs each chunk's hex text
 * through Bytes before putting header and length in front. DumpSong goes the other way, from a
 * finished song to text that a test can compare whole. The functions share no state, and Fixture
 * only joins a name to the folder set by QUAVEL_MIDI_FIXTURES.
 */
#include "tests/midi/MidiTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <tuple>

#include "midi/MidiBytes.h"

namespace quavel::test {

std::string Hex(std::string_view bytes) {
  std::string out;
  char buffer[4];
  // Unsigned, so that a byte such as FF is not widened to a negative int, which would print as
  // eight digits.
  for (unsigned char c : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X", c);
    if (!out.empty()) out += ' ';
    out += buffer;
  }
  return out;
}

std::string SmfFile(int division, const std::vector<std::string>& chunks, int announced,
                    int format) {
  std::string file = "MThd";
  WriteBigEndian32(file, 6);
  WriteBigEndian16(file, static_cast<uint16_t>(format));
  // Only the announced count can be made to disagree with the content; the chunk lengths below
  // always fit their data.
  WriteBigEndian16(file, static_cast<uint16_t>(announced < 0 ? chunks.size() : announced));
  WriteBigEndian16(file, static_cast<uint16_t>(division));
  for (const std::string& hex : chunks) {
    const std::string data = Bytes(hex);
    file += "MTrk";
    WriteBigEndian32(file, static_cast<uint32_t>(data.size()));
    file += data;
  }
  return file;
}

std::string Bytes(std::string_view hex) {
  std::string out;
  int nibbles = 0;
  int value = 0;
  for (char c : hex) {
    if (c == ' ' || c == '\n') continue;
    // Setting bit 0x20 makes capital letters small, so "4D" gives 4, then 4 * 16 + 13 = 77.
    // Anything but a blank or line feed is taken as a hex digit, and a byte is written only after
    // its second digit.
    value = value * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    if (++nibbles == 2) {
      out += static_cast<char>(value);
      nibbles = value = 0;
    }
  }
  return out;
}

// Streamed rather than built from `"a" + std::string` chains: at -O3 GCC 12 reports a false
// -Wrestrict inside std::string for those.
std::string DumpSong(const Song& song, bool sortNotes) {
  std::ostringstream out;
  for (int t = 0; t < TrackCount; ++t) {
    const Track& track = song.tracks[t];
    if (track.bars.empty()) continue;
    // int{} prints the small integer fields as numbers; a char-sized one would come out as a
    // character.
    out << t << " '" << track.name.ToUtf8() << "' i=" << int{track.instrument} << "\n";
    for (const auto& bar : track.bars) {
      out << "  " << int{bar->numerator} << "/" << int{bar->denominator} << " " << int{bar->length}
          << ":";
      // A copy, so that sorting leaves the song alone. It is filled from the back of the bar's
      // vector to give list order.
      std::vector<Note> notes(bar->notes.rbegin(), bar->notes.rend());
      if (sortNotes) {
        std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
          // Notes equal in all three values print the same text, so their order after the unstable
          // sort cannot show.
          return std::tie(a.position, a.pitch, a.duration) <
                 std::tie(b.position, b.pitch, b.duration);
        });
      }
      for (const Note& n : notes) {
        out << " " << int{n.position} << "+" << int{n.duration} << "@" << int{n.pitch};
      }
      out << "\n";
    }
  }
  return out.str();
}

std::string Fixture(const std::string& name) {
  return std::string(QUAVEL_MIDI_FIXTURES) + "/" + name;
}

}  // namespace quavel::test
