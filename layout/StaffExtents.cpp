#include "layout/StaffExtents.h"

#include <algorithm>

#include "layout/KeySignaturePlaces.h"
#include "layout/LayoutPasses.h"

namespace quavel {
namespace {

// Distances are counted in half staff spaces below the top line (negative above it); the
// bottom line lies at 8. A glyph of the music font is drawn from a reference point half a
// space below the centre of its head (or of its sign), and each kind of glyph reaches so far
// around that point.
constexpr float BottomLine = 8.0f;
// A note head, a little more than a space high.
constexpr float HeadUp = 2.1f, HeadDown = 0.1f;
// Sharps and naturals reach 1.5 spaces either side of their centre, flats 2 up and 0.5 down.
constexpr float SignUp = 4.6f, SignDown = 2.1f;
// A stem reaches 3.5 spaces beyond the centre of its head, flags included.
constexpr float StemUp = 8.5f;
constexpr float StemDown = 6.5f;
// Marks above the notes (fermata, trill, accents) are under two spaces high.
constexpr float MarkUp = 3.5f, MarkDown = 0.5f;
// The clef glyphs' reference points and how far each reaches above and below it, by clef code:
// the treble clef rises 1.5 spaces above the staff and hangs below it (with its 8 further).
struct ClefReach {
  float reference, up, down;
};
constexpr ClefReach Clefs[8] = {{8, 11.5f, 3.0f}, {8, 11.5f, 5.0f}, {8, 9.0f, 1.0f},
                                {10, 9.0f, 1.0f}, {12, 9.0f, 1.0f}, {10, 9.0f, 1.0f},
                                {8, 9.0f, 1.0f},  {6, 9.0f, 1.0f}};
// Dynamics: a 5 mm box whose text reaches 3.75 mm above its baseline and 1.25 below; the
// baseline 2 mm above the top line, or higher to clear the notes under the mark by 0.5 mm.
constexpr float DynamicsAscent = 0.75f * 5.0f;
constexpr float DynamicsDescent = 0.25f * 5.0f;
constexpr float DynamicsRaise = 2.0f;

struct Span {
  float top = 0.0f;
  float bottom = BottomLine;
  void Add(float t, float b) {
    top = std::min(top, t);
    bottom = std::max(bottom, b);
  }
  void AddAround(float reference, float up, float down) { Add(reference - up, reference + down); }
};

float Reference(int step) {
  return 46.0f - static_cast<float>(step);
}

void AddMarks(Span& span, const ScoreNote& note) {
  static constexpr uint16_t Marks[] = {
      NoteCo,      NoteCrescendo, NoteDecrescendo, NoteFermata, NoteTrill | NoteWholeToneTrill,
      NoteStaccato};
  float y = Reference(note.step);
  for (uint16_t mark : Marks) {
    if (!(note.attributes & mark)) continue;
    // Each mark stands 0.3 staff heights above the last, at least a space above the staff.
    y = std::min(y - 2.4f, -2.0f);
    span.AddAround(y, MarkUp, MarkDown);
  }
}

// Notes, rests, accidentals and marks of one staff in one slot.
void AddPieces(Span& span, const PieceList& pieces) {
  int lo = 1000, hi = -1, notes = 0;
  bool stemmed = false;
  for (const ScoreNote& piece : pieces) {
    // Rests stand inside the staff; the longer ones hang a little below it.
    if (piece.attributes & NoteRest) {
      span.Add(1.5f, 9.0f);
      continue;
    }
    ++notes;
    lo = std::min<int>(lo, piece.step);
    hi = std::max<int>(hi, piece.step);
    span.AddAround(Reference(piece.step), HeadUp, HeadDown);
    if (piece.accidental != AccidentalNone) span.AddAround(Reference(piece.step), SignUp, SignDown);
    AddMarks(span, piece);
    if (piece.duration < 64) stemmed = true;
  }
  if (notes == 0 || !stemmed) return;
  // A single note's stem goes up from the middle line down; a chord takes its direction from
  // its extremes, so either way is possible and both are counted.
  if (lo <= 40 || notes > 1) span.Add(Reference(hi) - StemUp, BottomLine);
  if (hi > 40 || notes > 1) span.Add(0.0f, Reference(lo) + StemDown);
}

int BeamLevels(const BarColumn& column, int first, int count, int staff) {
  int shortest = 64;
  for (int r = 0; r <= count && first + r < static_cast<int>(column.slots.size()); ++r) {
    const PieceList& pieces = column.slots[first + r]->staffNotes[staff];
    if (!pieces.empty() && !(pieces.front().attributes & NoteRest) && pieces.front().duration > 0)
      shortest = std::min<int>(shortest, pieces.front().duration);
  }
  int levels = 1;
  for (int w = 8; w > shortest && levels < 4; w /= 2) ++levels;
  return levels;
}

// The beam of a run lies beyond every note of the run; each further level 0.8 spaces out.
void AddBeam(Span& span, const BarColumn& column, int j, int staff) {
  const TimeSlot& slot = *column.slots[j];
  const int f = slot.legato[staff][LegatoStart], l = slot.binding[staff][BindingEnd],
            e = slot.binding[staff][BindingExtreme];
  const bool down = (f + l) / 2 > 40;
  const float levels =
      1.6f * static_cast<float>(BeamLevels(column, j, slot.binding[staff][BindingCount], staff)) +
      0.8f;
  if (!down) {
    const int q = std::max({f, l, e == 0xff ? 0 : e}) + std::abs(l - f);
    span.Add(38.0f - static_cast<float>(q) - levels, BottomLine);
  } else {
    const int q = std::min({f, l, e == 0xff ? 255 : e}) - std::abs(l - f);
    span.Add(0.0f, 54.0f - static_cast<float>(q) + levels);
  }
}

// A slur runs 0.3 staff heights beyond its end notes and bends by a fifth of its length, at
// most a staff height (8 half spaces). Its length runs over the units of the slots up to its
// end: the run counts only slots where its staff has a piece.
float SlurUnits(const BarColumn& column, int j, int staff, int count) {
  const int n = static_cast<int>(column.slots.size());
  float units = 0.0f;
  int seen = 0;
  for (int b = j; b < n; ++b) {
    if (b > j && !column.slots[b]->staffNotes[staff].empty() && ++seen > count) break;
    units += static_cast<float>(column.slots[b]->units);
  }
  return units;
}

void AddSlur(Span& span, const BarColumn& column, int j, int staff, float halvesPerUnit) {
  const TimeSlot& slot = *column.slots[j];
  const int n = slot.legato[staff][LegatoCount];
  const int a = slot.legato[staff][LegatoStart];
  int z = slot.legato[staff][LegatoEnd];
  const bool below = a < 40;
  if (below && z >= 40) z -= 6;
  if (!below && z < 40) z += 6;
  // Both ends count: an end without a note of its own may lie far from the start.
  const float lift = below ? 2.4f : -2.4f;
  const float ya = Reference(a) + lift, yz = Reference(z) + lift;
  const float length = SlurUnits(column, j, staff, n) * halvesPerUnit;
  const float bend = std::min(length / 5.0f, 8.0f) + 1.0f;
  span.Add(std::min(ya, yz) - (below ? 1.0f : bend), std::max(ya, yz) + (below ? bend : 1.0f));
}

void Widen(StaffReach& reach, const Span& span, float space) {
  const float half = space / 2.0f;
  reach.above = std::max(reach.above, -span.top * half);
  reach.below = std::max(reach.below, (span.bottom - BottomLine) * half);
}

}  // namespace

StaffReaches FrameReach(const LayoutValues& staves, int key) {
  StaffReaches reach{};
  const int sharps = key >= 0 && key <= 6 ? std::min(key, 6) : 0;
  const int flats = key >= 7 && key <= 11 ? 12 - key : 0;
  for (int s = 0; s < staves.staffCount && s < MaxStaves; ++s) {
    Span span;
    const int clef = staves.staffClef[s];
    const ClefReach& c = Clefs[clef < 8 ? clef : 0];
    span.AddAround(c.reference, c.up, c.down);
    for (int i = 0; i < sharps; ++i)
      span.AddAround(static_cast<float>(KeySignPlace(clef, i, false)), SignUp, SignDown);
    for (int i = 0; i < flats; ++i)
      span.AddAround(static_cast<float>(KeySignPlace(clef, i, true)), SignUp, SignDown);
    // Time signature digits: a box of 2.9 spaces on the middle and the bottom line.
    span.Add(-0.4f, BottomLine + 1.5f);
    Widen(reach[s], span, staves.staffSpace[s]);
  }
  return reach;
}

void AddColumnReach(const ScoreSettings& settings, const LayoutValues& geometry,
                    const BarColumn& column, StaffReaches& reach) {
  const int staves = std::min<int>(geometry.staffCount, MaxStaves);
  const int slots = static_cast<int>(column.slots.size());
  std::array<Span, MaxStaves> spans;
  std::array<int, MaxStaves> lowestVerse;
  lowestVerse.fill(-1);
  // Slot by slot, every staff: each slot is read once.
  for (int j = 0; j < slots; ++j) {
    const TimeSlot& slot = *column.slots[j];
    // A slot without lyrics hands every staff the same empty verse row.
    const bool lyrics = &slot.lyrics[0] != &slot.lyrics[1];
    for (int s = 0; s < staves; ++s) {
      Span& span = spans[s];
      // Runs and triplets start at a note of their staff.
      if (!slot.staffNotes[s].empty()) {
        AddPieces(span, slot.staffNotes[s]);
        if (slot.triplet[s] > 0) span.Add(-7.2f, BottomLine);
        if (slot.binding[s][BindingCount] > 0) AddBeam(span, column, j, s);
        if (slot.legato[s][LegatoCount] > 0) {
          const float space = geometry.staffSpace[s];
          if (space > 0.0f) AddSlur(span, column, j, s, 4.0f * geometry.maxStaffHeight / space);
        }
      }
      if (!lyrics) continue;
      const auto& verses = slot.lyrics[s];
      for (int v = VerseCount - 1; v > lowestVerse[s]; --v) {
        if (verses[v]) {
          lowestVerse[s] = v;
          break;
        }
      }
    }
  }
  for (int s = 0; s < staves; ++s) {
    const float space = geometry.staffSpace[s];
    if (!(space > 0.0f)) continue;
    Widen(reach[s], spans[s], space);
    if (lowestVerse[s] >= 0) {
      // The lowest verse's baseline, and its text's descent in a box of 0.7 staff heights.
      const float H = geometry.staffHeight[s];
      const float below = settings.lyricFirstLine +
                          static_cast<float>(lowestVerse[s]) * settings.lyricLineSpacing +
                          0.25f * 0.7f * H - H;
      reach[s].below = std::max(reach[s].below, below);
    }
    if (column.dynamics[s] != 0 && settings.showDynamics) {
      reach[s].textAbove = std::max(reach[s].textAbove, DynamicsRaise + DynamicsAscent);
      reach[s].underDynamics =
          std::max(reach[s].underDynamics, ReachUnderDynamics(geometry, column, s));
    }
  }
}

float StaffReach::AboveAt(float scale) const {
  float top = std::max(scale * above, textAbove);
  if (underDynamics > 0.0f)
    top = std::max(top, DynamicsBaselineAbove(underDynamics, scale) + DynamicsAscent);
  return top;
}

float DynamicsBaselineAbove(float under, float scale) {
  return std::max(DynamicsRaise, scale * under + 0.5f + DynamicsDescent);
}

float ReachUnderDynamics(const LayoutValues& staves, const BarColumn& column, int staff) {
  // The mark stands at the start of the bar; a shown time signature takes that place, so only
  // a first slot without one lies under it.
  if (column.showTimeSignature || column.slots.empty() || staff < 0 || staff >= MaxStaves)
    return 0.0f;
  const PieceList& pieces = column.slots.front()->staffNotes[staff];
  if (pieces.empty()) return 0.0f;
  Span span;
  AddPieces(span, pieces);
  return std::max(0.0f, -span.top * staves.staffSpace[staff] / 2.0f);
}

}  // namespace quavel
