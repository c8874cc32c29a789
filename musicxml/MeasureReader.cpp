/*
 * Walks the measures of a part in file order and collects their notes, directions, attributes and
 * bar lines in ReadPart. A PartState carries divisions, key, meter and transposition from measure
 * to measure, so an attribute stays in force until the file changes it. Within a measure a cursor
 * counted in divisions gives each item its place, and positions are converted to 64ths when they
 * are stored. What a song cannot hold is counted in DroppedItems, and the caps on notes and
 * measures are kept in ReadLimits, which counts across parts.
 */
#include "musicxml/MeasureReader.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "model/SongRecords.h"
#include "musicxml/DirectionReader.h"
#include "musicxml/XmlNumbers.h"

namespace quavel {
namespace {

// Limits built from the divisions are computed in double: 64 whole notes at this maximum come to
// 2,560,000,000 divisions, more than a 32-bit int holds.
constexpr int kMaxDivisions = 10000000;

// Clef code of a <clef>: 0 treble, 1 treble with 8 below, 2 bass, 3 F clef on the third line,
// 4..7 C clef on the first to fourth line. Percussion and tablature staves read as treble.
int ClefCode(pugi::xml_node clef, const std::string& measure) {
  const std::string sign = clef.child_value("sign");
  const int line = ReadInt(clef.child("line"), 0, 10, 0, "Schlüssellinie", measure);
  const int octave =
      ReadInt(clef.child("clef-octave-change"), -4, 4, 0, "Schlüsseloktave", measure);
  if (sign == "G") return octave < 0 ? 1 : 0;
  if (sign == "F") return line == 3 ? 3 : 2;
  if (sign == "C") {
    if (line >= 1 && line <= 4) return 3 + line;
    return line == 5 ? 3 : 6;  // a C clef on the fifth line reads as the F clef on the third
  }
  return 0;
}

// Numerator and denominator a bar can hold; false for others.
bool HoldableMeter(int numerator, int denominator) {
  if (numerator < 1 || denominator < 1 || denominator > 64) return false;
  // A power of two shares no bit with its predecessor: 8 & 7 is 0, while 6 & 5 is 4 and is
  // refused.
  if ((denominator & (denominator - 1)) != 0) return false;
  // The length counts in 64ths: 15/4 gives 240 and fits, 16/4 gives 256 and does not. ReadTime
  // stops numerators above 10000, so the product stays far from overflow.
  const int length = numerator * 64 / denominator;
  return length >= 1 && length <= 255 && numerator * 64 % denominator == 0;
}

struct PartState {
  int fifths = 0;  // of the key in force
  int numerator = 4, denominator = 4;
  NoteContext notes;
};

// Adds up the beats of all beats and beat-type pairs, so 3/8 followed by 2/8 becomes 5/8. Pairs
// with different beat types, such as 3/4 and 2/8, have no single denominator and fall back to 4/4,
// as does a meter HoldableMeter refuses.
void ReadTime(pugi::xml_node time, PartState& state, DroppedItems& dropped,
              const std::string& measure) {
  if (time.child("senza-misura")) {
    ++dropped.oddMeters;
    state.numerator = state.denominator = 4;
    return;
  }
  int numerator = 0, denominator = 0;
  bool mixed = false;
  for (pugi::xml_node beats = time.child("beats"); beats; beats = beats.next_sibling("beats")) {
    // "3+2" counts 5 beats.
    int sum = 0;
    const std::string text = beats.child_value();
    size_t start = 0;
    // The comparison includes the end of the text, so that an empty text or a trailing plus, as in
    // "3+", yields an empty piece and is rejected.
    while (start <= text.size()) {
      size_t end = text.find('+', start);
      if (end == std::string::npos) end = text.size();
      const std::string piece = text.substr(start, end - start);
      char* stop = nullptr;
      const double value = std::strtod(piece.c_str(), &stop);
      // The range test is negated as a whole so that NaN, which fails both comparisons, is
      // rejected too.
      if (piece.empty() || *stop != '\0' || !(value >= 1 && value <= 1000))
        ThrowBadNumber("Taktart", measure);
      sum += static_cast<int>(value);
      start = end + 1;
    }
    const int type = ReadInt(beats.next_sibling("beat-type"), 1, 1024, 0, "Taktart", measure);
    if (type == 0) ThrowBadNumber("Taktart", measure);
    if (denominator != 0 && type != denominator) mixed = true;
    denominator = type;
    numerator += sum;
    if (numerator > 10000) ThrowBadNumber("Taktart", measure);
  }
  if (denominator == 0) return;  // a time element without a signature
  if (mixed || !HoldableMeter(numerator, denominator)) {
    ++dropped.oddMeters;
    numerator = denominator = 4;
  }
  state.numerator = numerator;
  state.denominator = denominator;
}

void ReadAttributes(pugi::xml_node attributes, PartState& state, ReadPart& part,
                    DroppedItems& dropped, const std::string& measure) {
  state.notes.divisions = ReadInt(attributes.child("divisions"), 1, kMaxDivisions,
                                  state.notes.divisions, "Teilung (divisions)", measure);
  for (pugi::xml_node key : attributes.children("key")) {
    if (!key.child("fifths")) continue;  // a key without a signature (non-traditional)
    const int fifths = ReadInt(key.child("fifths"), -7, 7, 0, "Tonart", measure);
    // The first key becomes the part's key; later ones are compared with the key in force. Fifths
    // of 0, 1 and 0 again therefore count as two changes.
    if (!part.hasKey) {
      part.hasKey = true;
      part.fifths = fifths;
    } else if (fifths != state.fifths) {
      ++dropped.keyChanges;  // a change back is a change again
    }
    state.fifths = fifths;
  }
  for (pugi::xml_node time : attributes.children("time")) ReadTime(time, state, dropped, measure);
  if (pugi::xml_node staves = attributes.child("staves")) {
    int count = ReadInt(staves, 1, 100, 1, "Notensysteme", measure);
    if (count > MaxStavesPerPart) {
      ++dropped.extraStaves;
      count = MaxStavesPerPart;
    }
    // The number of staves only grows, and `clefs` is resized with it, so each staff below
    // `part.staves` has a slot; -1 means no clef seen yet. This has to happen before the clefs are
    // read.
    part.staves = std::max(part.staves, count);
    part.clefs.resize(static_cast<size_t>(part.staves), -1);
  }
  for (pugi::xml_node clef : attributes.children("clef")) {
    const int number =
        static_cast<int>(ReadNumber(clef.attribute("number"), 1, 100, 1, "Schlüssel", measure));
    if (number > part.staves) continue;
    const int code = ClefCode(clef, measure);
    int& held = part.clefs[static_cast<size_t>(number - 1)];
    if (held < 0) {
      held = code;
    } else if (held != code) {
      ++dropped.clefChanges;
      held = code;
    }
  }
  if (pugi::xml_node transpose = attributes.child("transpose")) {
    const int chromatic =
        ReadInt(transpose.child("chromatic"), -48, 48, 0, "Transposition", measure);
    const int octaves =
        ReadInt(transpose.child("octave-change"), -4, 4, 0, "Transposition", measure);
    // A chromatic value of -2 with an octave change of -1 gives -14 semitones.
    state.notes.transpose = chromatic + 12 * octaves;
  }
}

// Flags are added, not replaced, because a measure may have several bar lines: a forward repeat at
// its start and a backward one at its end set both flags.
void ReadBarline(pugi::xml_node barline, ReadMeasure& measure) {
  const std::string style = barline.child_value("bar-style");
  if (style == "light-light") measure.flags |= BarDoubleLine;
  const std::string repeat = barline.child("repeat").attribute("direction").as_string();
  if (repeat == "forward") measure.flags |= BarRepeatStart;
  if (repeat == "backward") measure.flags |= BarRepeatEnd;
}

}  // namespace

void ReadMeasures(const std::vector<MeasureSource>& measures, ReadPart& part,
                  std::vector<std::string>& verseNames, DroppedItems& dropped, ReadLimits& limits) {
  PartState state;
  // The verse names are moved in for the duration of the walk and handed back after the loop,
  // together with those added by the notes.
  state.notes.verseNames = std::move(verseNames);
  part.clefs.assign(static_cast<size_t>(part.staves), -1);
  for (const MeasureSource& source : measures) {
    // Either cap ends the part here: the measures read so far stay, and the flag lets the caller
    // report the rest.
    if (static_cast<int>(part.measures.size()) >= MaxScoreMeasures ||
        limits.measures >= MaxAllMeasures) {
      limits.tooManyMeasures = true;
      break;
    }
    ++limits.measures;
    ReadMeasure& measure = part.measures.emplace_back();
    measure.number = source.measure.attribute("number").as_string();
    state.notes.measure = measure.number;
    double cursor = 0, lastStart = 0;  // in divisions from the start of the measure
    for (pugi::xml_node item : source.content.children()) {
      const std::string_view name = item.name();
      const double maxMove = 64.0 * 4 * state.notes.divisions;
      if (name == "note") {
        NoteRead read = ReadNoteElement(item, state.notes, dropped);
        if (read.kind == NoteKind::Grace) continue;
        // A chord note shares the start of the note before it and leaves the cursor alone. After a
        // note of duration 2 at 0, its chord note also starts at 0 and the next plain note at 2.
        const double start = read.kind == NoteKind::Chord ? lastStart : cursor;
        if (read.kind != NoteKind::Chord) cursor += read.duration;
        lastStart = start;
        // A note may name a staff that no attributes announced, so the part grows to hold it. The
        // cursor has already moved by now, so a note dropped here or at the note limit still takes
        // up its time.
        if (read.note.staff >= part.staves) {
          if (read.note.staff >= MaxStavesPerPart) {
            ++dropped.extraStaves;
            continue;
          }
          part.staves = read.note.staff + 1;
          part.clefs.resize(static_cast<size_t>(part.staves), -1);
        }
        if (limits.notes >= MaxScoreNotes) {
          limits.tooManyNotes = true;
          continue;
        }
        ++limits.notes;
        // There are 16 64ths to a quarter note: with 4 divisions per quarter, a start of 6 becomes
        // 24.
        read.note.start = start * 16.0 / state.notes.divisions;
        measure.notes.push_back(std::move(read.note));
      } else if (name == "backup") {
        cursor -= ReadNumber(item.child("duration"), 0, maxMove, 0, "Rücksprung", measure.number);
        cursor = std::max(0.0, cursor);
      } else if (name == "forward") {
        cursor += ReadNumber(item.child("duration"), 0, maxMove, 0, "Vorsprung", measure.number);
      } else if (name == "attributes") {
        ReadAttributes(item, state, part, dropped, measure.number);
      } else if (name == "direction") {
        ReadDirection(item, cursor * 16.0 / state.notes.divisions, state.notes.divisions,
                      part.staves, measure);
      } else if (name == "sound") {
        ReadSound(item, cursor * 16.0 / state.notes.divisions, measure);
      } else if (name == "barline") {
        ReadBarline(item, measure);
      }
      // A measure of more than 64 whole notes is no music but a broken or hostile file.
      if (cursor > 64.0 * 64 * state.notes.divisions) ThrowBadNumber("Taktlänge", measure.number);
    }
    // The meter is stored after the content is read, because the attributes that change it stand
    // inside the measure they apply to.
    measure.numerator = state.numerator;
    measure.denominator = state.denominator;
  }
  verseNames = std::move(state.notes.verseNames);
}

}  // namespace quavel
