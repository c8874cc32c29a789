// A MusicXML score as the import reads it, before it becomes a song: per part its staves,
// clefs and key, and per measure the meter, the notes of every staff with their times in 64ths
// of the measure, lyrics, directions and bar lines. Plain records, filled by the readers of
// this folder and turned into tracks by TrackBuilder.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quavel {

struct ReadLyric {
  int verse = 0;     // 0..7
  std::string text;  // UTF-8, with a trailing "-" when the word goes on
};

struct ReadNote {
  int staff = 0;  // of the part, from 0
  int voice = 1;
  double start = 0;     // 64ths from the start of the measure
  double sounding = 0;  // 64ths the note sounds
  int written = 0;      // written value of a triplet note in 64ths; 0 for other notes
  int pitch = -1;       // semitones, middle c 48; unused for a rest (NoteRest)
  uint16_t attributes = 0;
  bool tieStart = false, tieStop = false;
  bool measureRest = false;
  std::vector<ReadLyric> lyrics;
};

// A value that takes effect at a point of the measure (tempo, dynamics).
struct TimedValue {
  double position = 0;  // 64ths from the start of the measure
  int value = 0;
};

struct ReadWedge {
  int staff = 0;
  double position = 0;
  uint16_t mark = 0;  // NoteCrescendo or NoteDecrescendo
};

struct ReadMeasure {
  std::string number;  // as the file names it, for messages
  int numerator = 4, denominator = 4;
  uint8_t flags = 0;  // bar flag bits
  std::vector<ReadNote> notes;
  std::vector<TimedValue> tempos;    // quarter notes per minute
  std::vector<TimedValue> dynamics;  // velocities
  std::vector<ReadWedge> wedges;
};

struct ReadPart {
  std::string id;
  std::string name;  // UTF-8
  int program = -1;  // General MIDI program 0..127; -1 when the file names none
  int staves = 1;
  std::vector<int> clefs;  // per staff: clef code 0..7; -1 while none was given
  bool hasKey = false;
  int fifths = 0;  // of the first key signature
  std::vector<ReadMeasure> measures;
};

struct PartGroup {
  int firstPart = 0, lastPart = 0;  // indices into the score's parts
  bool brace = false;
};

struct ReadScore {
  std::string title, subtitle, composer;  // UTF-8
  std::vector<ReadPart> parts;            // in the order of the part list
  std::vector<PartGroup> groups;          // those drawn as a bracket or brace
};

}  // namespace quavel
