/*
 * Turns a song's tracks into compact text, so a test can compare a whole import with one string or
 * with another import. Notes and lyrics are sorted in copies, so the song stays unchanged and the
 * order they are stored in does not matter.
 */
#include "tests/musicxml/MusicXmlTestSupport.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace quavel::test {

std::string DumpTracks(const Song& song) {
  // Letters follow the order of this table, so legato plus rest prints "LR"; a bit not listed here
  // leaves no trace in the dump.
  static const struct {
    uint16_t bit;
    char letter;
  } kMarks[] = {
      {NoteLegato, 'L'},  {NoteTrill, 't'},     {NoteStaccato, 's'},    {NoteBeam, 'b'},
      {NoteFermata, 'f'}, {NoteCrescendo, '<'}, {NoteDecrescendo, '>'}, {NoteWholeToneTrill, 'T'},
      {NoteTriplet, '3'}, {NoteCo, 'C'},        {NoteRest, 'R'}};
  std::ostringstream out;
  for (int t = 0; t < TrackCount; ++t) {
    const Track& track = song.tracks[t];
    // Skipped tracks still count, so the printed indexes can have gaps.
    if (track.bars.empty()) continue;
    out << t << " '" << track.name.ToUtf8() << "' clef=" << int{track.clef}
        << " i=" << int{track.instrument} << (track.showLabel ? "" : " nolabel") << "\n";
    for (const auto& bar : track.bars) {
      out << "  " << int{bar->numerator} << "/" << int{bar->denominator}
          << " v=" << int{bar->volume} << " t=" << int{bar->tempo};
      if (bar->flags) out << " f=" << int{bar->flags};
      out << ":";
      std::vector<Note> notes(bar->notes.begin(), bar->notes.end());
      // Pitch decides between equal positions, so a chord reads upwards: @48, @52, @55.
      std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
        return a.position != b.position ? a.position < b.position : a.pitch < b.pitch;
      });
      for (const Note& n : notes) {
        out << " " << int{n.position} << "+" << int{n.duration} << "@" << int{n.pitch};
        for (const auto& mark : kMarks) {
          if (n.attributes & mark.bit) out << mark.letter;
        }
      }
      std::vector<const LyricEntry*> lyrics;
      for (const LyricEntry& entry : bar->lyrics) lyrics.push_back(&entry);
      std::sort(lyrics.begin(), lyrics.end(),
                [](const LyricEntry* a, const LyricEntry* b) { return a->position < b->position; });
      for (const LyricEntry* entry : lyrics) {
        // Only trailing empty verses are cut; an empty first verse before "Ein" still prints
        // "/Ein", keeping the verse number readable.
        size_t used = VerseCount;
        while (used > 0 && entry->verses[used - 1].empty()) --used;
        out << " | " << entry->position << ":";
        for (size_t v = 0; v < used; ++v) out << (v ? "/" : "") << entry->verses[v].ToUtf8();
      }
      out << "\n";
    }
  }
  return out.str();
}

// Only joins the path; whether the file exists is not checked.
std::string XmlFixture(const std::string& name) {
  return std::string(QUAVEL_XML_FIXTURES) + "/" + name;
}

}  // namespace quavel::test
