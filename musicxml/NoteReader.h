// One <note> element of a measure: its pitch (or rest), its time values in 64ths, ties, the
// marks the song's note attributes can hold, beams, slurs and lyrics.
#pragma once

#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "musicxml/DroppedItems.h"
#include "musicxml/ReadScore.h"

namespace quavel {

// What the reading of a part carries from note to note.
struct NoteContext {
  std::string measure;  // number of the measure, for messages
  int divisions = 1;    // per quarter note
  int transpose = 0;    // semitones from written to sounding pitch
  // Slurs open per staff and voice: every note under a slur but its last carries NoteLegato.
  std::set<std::pair<int, int>> openSlurs;  // (staff, voice)
  std::vector<std::string> verseNames;  // lyric names without a number, in order met (at most 8)
};

enum class NoteKind { Note, Grace, Chord };

struct NoteRead {
  NoteKind kind = NoteKind::Note;
  ReadNote note;        // start left at 0: the measure reader places it
  double duration = 0;  // divisions the time cursor moves on
};

// Reads the element; throws BadScore for durations and numbers no score can mean.
NoteRead ReadNoteElement(pugi::xml_node element, NoteContext& context, DroppedItems& dropped);

}  // namespace quavel
