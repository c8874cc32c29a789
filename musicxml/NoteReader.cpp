/*
 * Turns one note element into a ReadNote with a semitone pitch, times in 64ths and attribute bits,
 * returned with its kind and raw duration. ReadNoteElement gathers the children in a NoteChildren,
 * settles duration, voice, staff, pitch and tuplet, and reads notations and lyrics last. Notes
 * must come in document order with the same NoteContext, because open slurs and lyric names carry
 * over from one note to the next. What a song cannot hold is recorded in DroppedItems, while an
 * unusable number ends the reading with an exception.
 */
#include "musicxml/NoteReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/SongRecords.h"
#include "musicxml/XmlNumbers.h"

namespace quavel {
namespace {

// 64ths of a written value; 0 for a name the import does not know.
double TypeValue(const char* type) {
  static const struct {
    const char* name;
    double value;
  } kTypes[] = {{"long", 256},   {"breve", 128}, {"whole", 64},  {"half", 32},
                {"quarter", 16}, {"eighth", 8},  {"16th", 4},    {"32nd", 2},
                {"64th", 1},     {"128th", 0.5}, {"256th", 0.25}};
  for (const auto& t : kTypes) {
    if (std::strcmp(type, t.name) == 0) return t.value;
  }
  return 0;
}

int StepSemitone(const char* step) {
  static const char kSteps[] = "CDEFGAB";
  static const int kSemitones[] = {0, 2, 4, 5, 7, 9, 11};
  // The length test also keeps out an empty name: strchr finds the terminator when asked for it.
  if (std::strlen(step) != 1) return -1;
  const char* at = std::strchr(kSteps, step[0]);
  return at && *at ? kSemitones[at - kSteps] : -1;
}

// Pitch of a <pitch> or the display position of an <unpitched> or <rest>; -1 when none.
int PitchOf(pugi::xml_node holder, const char* stepName, const char* octaveName, bool withAlter,
            const NoteContext& context) {
  pugi::xml_node step = holder.child(stepName);
  if (!step) return -1;
  const int semitone = StepSemitone(step.child_value());
  if (semitone < 0) ThrowBadNumber("Tonstufe", context.measure);
  const int octave = ReadInt(holder.child(octaveName), 0, 9, 4, "Oktave", context.measure);
  // Fractions round to the nearest semitone, halves away from zero, so 0.5 becomes 1 and -0.5
  // becomes -1.
  const int alter = withAlter
                        ? static_cast<int>(std::lround(ReadNumber(holder.child("alter"), -3, 3, 0,
                                                                  "Vorzeichen", context.measure)))
                        : 0;
  // Counting C of octave 0 as 0 puts middle C at 48; B flat in octave 3 is 3 * 12 + 11 - 1 = 46.
  return octave * 12 + semitone + alter;
}

// Adds one entry per lyric element that has text. Text and elision children are joined in document
// order, so two syllables sung on one note end up in one string with a space between them.
void ReadLyrics(pugi::xml_node element, ReadNote& note, NoteContext& context,
                DroppedItems& dropped) {
  for (pugi::xml_node lyric : element.children("lyric")) {
    std::string text;
    for (pugi::xml_node part : lyric.children()) {
      const std::string name = part.name();
      if (name == "text") text += part.child_value();
      if (name == "elision") text += " ";
    }
    if (text.empty()) continue;  // an extender alone: the melisma goes on
    const std::string syllabic = lyric.child_value("syllabic");
    if (syllabic == "begin" || syllabic == "middle") text += "-";
    int verse = -1;
    const std::string number = lyric.attribute("number").as_string();
    char* end = nullptr;
    const long n = std::strtol(number.c_str(), &end, 10);
    // Verses are written from 1 and stored from 0, so "2" becomes 1. Capping before the cast keeps
    // a huge number from wrapping into a valid verse.
    if (!number.empty() && *end == '\0' && n >= 1) {
      verse = n > 1000 ? 1000 : static_cast<int>(n - 1);
    } else {
      // Anything but a positive whole number is treated as a name, whose place in verseNames is
      // its verse. Lyrics with neither attribute share the empty name and so one verse.
      const std::string name = number.empty() ? lyric.attribute("name").as_string() : number;
      auto found = std::find(context.verseNames.begin(), context.verseNames.end(), name);
      if (found == context.verseNames.end() && context.verseNames.size() < VerseCount) {
        context.verseNames.push_back(name);
        // push_back may move the storage, so the iterator is taken again.
        found = context.verseNames.end() - 1;
      }
      // A name met after eight others is a verse the song cannot hold.
      verse = static_cast<int>(found - context.verseNames.begin());
    }
    if (verse >= VerseCount) {
      ++dropped.extraVerses;
      continue;
    }
    note.lyrics.push_back({verse, std::move(text)});
  }
}

// Adds ties, marks and slur state to a note that already has its staff and voice, which are the
// key into openSlurs. One entry stands for all slurs open in that voice, so nested slurs are not
// counted and the first stop closes them.
void ReadNotations(pugi::xml_node element, bool hasNotations, ReadNote& note,
                   NoteContext& context) {
  const std::pair<int, int> voice{note.staff, note.voice};
  auto& slurs = context.openSlurs;
  // Taken before this note changes the set, as the test for NoteLegato needs to know whether a
  // slur was open on arrival.
  const bool underSlur = slurs.count(voice) > 0;
  bool slurStarts = false, slurStops = false;
  for (pugi::xml_node notations = hasNotations ? element.child("notations") : pugi::xml_node();
       notations; notations = notations.next_sibling("notations")) {
    for (pugi::xml_node tied : notations.children("tied")) {
      const std::string type = tied.attribute("type").as_string();
      if (type == "start") note.tieStart = true;
      if (type == "stop") note.tieStop = true;
    }
    for (pugi::xml_node slur : notations.children("slur")) {
      const std::string type = slur.attribute("type").as_string();
      if (type == "start") slurStarts = true;
      if (type == "stop") slurStops = true;
    }
    for (pugi::xml_node mark : notations.child("articulations").children()) {
      const std::string name = mark.name();
      if (name == "staccato" || name == "staccatissimo" || name == "spiccato")
        note.attributes |= NoteStaccato;
    }
    if (notations.child("fermata")) note.attributes |= NoteFermata;
    pugi::xml_node trill = notations.child("ornaments").child("trill-mark");
    if (trill) {
      note.attributes |= std::string(trill.attribute("trill-step").as_string()) == "whole"
                             ? NoteWholeToneTrill
                             : NoteTrill;
    }
  }
  if (slurStarts) slurs.insert(voice);
  // When one slur ends and another starts on the same note, the voice stays open. With a start, a
  // plain note and a stop, the first two notes get NoteLegato and the third does not.
  if (slurStops && !slurStarts) slurs.erase(voice);
  if (slurStarts || (underSlur && !slurStops)) note.attributes |= NoteLegato;
}

// The children of a <note>, found in one walk: a large score has hundreds of thousands of notes,
// and looking each child up by name walks the note again and again.
struct NoteChildren {
  // An element the note lacks stays a null node, which tests false; of a repeated one the last is
  // kept.
  pugi::xml_node grace, chord, duration, voice, staff, pitch, unpitched, rest, type, modification;
  int dots = 0;
  bool tieStart = false, tieStop = false, beam = false, notations = false, lyrics = false;

  explicit NoteChildren(pugi::xml_node element) {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
      const char* name = child.name();
      if (std::strcmp(name, "pitch") == 0) {
        pitch = child;
      } else if (std::strcmp(name, "duration") == 0) {
        duration = child;
      } else if (std::strcmp(name, "voice") == 0) {
        voice = child;
      } else if (std::strcmp(name, "type") == 0) {
        type = child;
      } else if (std::strcmp(name, "staff") == 0) {
        staff = child;
      } else if (std::strcmp(name, "beam") == 0) {
        // Only the first beam level counts, and its "end" leaves the flag unset, so the last note
        // of a beamed group carries no NoteBeam.
        if (child.attribute("number").as_int(1) != 1) continue;
        const char* value = child.child_value();
        if (std::strcmp(value, "begin") == 0 || std::strcmp(value, "continue") == 0) beam = true;
      } else if (std::strcmp(name, "notations") == 0) {
        notations = true;
      } else if (std::strcmp(name, "lyric") == 0) {
        lyrics = true;
      } else if (std::strcmp(name, "tie") == 0) {
        const char* kind = child.attribute("type").as_string();
        if (std::strcmp(kind, "start") == 0) tieStart = true;
        if (std::strcmp(kind, "stop") == 0) tieStop = true;
      } else if (std::strcmp(name, "chord") == 0) {
        chord = child;
      } else if (std::strcmp(name, "dot") == 0) {
        ++dots;
      } else if (std::strcmp(name, "rest") == 0) {
        rest = child;
      } else if (std::strcmp(name, "time-modification") == 0) {
        modification = child;
      } else if (std::strcmp(name, "grace") == 0) {
        grace = child;
      } else if (std::strcmp(name, "unpitched") == 0) {
        unpitched = child;
      }
    }
  }
};

}  // namespace

NoteRead ReadNoteElement(pugi::xml_node element, NoteContext& context, DroppedItems& dropped) {
  NoteRead read;
  ReadNote& note = read.note;
  const std::string& measure = context.measure;
  const NoteChildren parts(element);
  // Grace notes take no time and carry no duration, so they must leave before the duration check,
  // which would refuse them.
  if (parts.grace) {
    ++dropped.graceNotes;
    read.kind = NoteKind::Grace;
    return read;
  }
  if (parts.chord) read.kind = NoteKind::Chord;
  // A note lasts at most 64 whole notes: more is no music but a broken or hostile file.
  const double maxDuration = 64.0 * 4 * context.divisions;
  read.duration = ReadNumber(parts.duration, 0, maxDuration, -1, "Notendauer", measure);
  // Catches zero as well as the -1 given as fallback for a note without a duration.
  if (read.duration <= 0) ThrowBadNumber("Notendauer", measure);
  note.voice = ReadInt(parts.voice, 0, 1000, 1, "Stimme", measure);
  note.staff = ReadInt(parts.staff, 1, 1000, 1, "Notensystem", measure) - 1;
  // A quarter is 16 64ths: with 4 divisions per quarter, a duration of 2 gives 2 * 16 / 4 = 8, an
  // eighth.
  note.sounding = read.duration * 16.0 / context.divisions;

  if (parts.pitch) {
    note.pitch = PitchOf(parts.pitch, "step", "octave", true, context);
    // Checked before transposing, while a negative value still means that the file gave no usable
    // pitch, such as C flat in octave 0.
    if (note.pitch < 0) ThrowBadNumber("Tonhöhe", measure);
    note.pitch += context.transpose;
  } else if (parts.unpitched) {
    note.pitch = PitchOf(parts.unpitched, "display-step", "display-octave", false, context);
    if (note.pitch < 0) note.pitch = 59;  // the middle line of a treble staff
  } else if (parts.rest) {
    note.attributes |= NoteRest;
    note.measureRest = std::strcmp(parts.rest.attribute("measure").as_string(), "yes") == 0;
  } else {
    ThrowBadNumber("Note ohne Tonhöhe", measure);
  }

  // A triplet keeps its written value and the triplet mark; other tuplets sound as they are,
  // rounded to 64ths later.
  if (parts.modification) {
    const int actual =
        ReadInt(parts.modification.child("actual-notes"), 1, 1000, 1, "N-tole", measure);
    const int normal =
        ReadInt(parts.modification.child("normal-notes"), 1, 1000, 1, "N-tole", measure);
    // Cross-multiplied so that every 3:2 ratio matches: 6 in the time of 4 gives 12 on both sides.
    // Equal counts are no tuplet at all.
    if (actual * 2 == normal * 3) {
      double written = TypeValue(parts.type.child_value());
      // Each dot adds half of the previous addition: the factor is 1 without dots, 1.5 with one
      // and 1.75 with two, so a dotted quarter is 16 * 1.5 = 24.
      written *= 2.0 - std::pow(0.5, std::min(parts.dots, 4));
      // Without a known type, or with one below a 64th, the written value comes from the sound:
      // 10.67 64ths * 1.5 = 16, a quarter.
      if (written < 1) written = note.sounding * 1.5;
      // The upper bound cuts a "long" of 256 down to 255.
      note.written = std::clamp(static_cast<int>(std::lround(written)), 1, 255);
      note.attributes |= NoteTriplet;
    } else if (actual != normal) {
      dropped.otherTuplets = true;
    }
  }

  // Must precede ReadNotations, which can only add tie flags; assigned afterwards, these would
  // wipe out ties given as notations alone.
  note.tieStart = parts.tieStart;
  note.tieStop = parts.tieStop;
  if (parts.beam) note.attributes |= NoteBeam;
  if (!(note.attributes & NoteRest)) {
    // Slurs are followed on every note of the voice, with notations or without.
    ReadNotations(element, parts.notations, note, context);
  } else if (parts.notations && element.child("notations").child("fermata")) {
    note.attributes |= NoteFermata;
  }
  if (parts.lyrics) ReadLyrics(element, note, context, dropped);
  return read;
}

}  // namespace quavel
