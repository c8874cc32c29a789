#include "drawing/BarColumnDrawing.h"

#include <algorithm>
#include <string>

#include "drawing/BarRuns.h"
#include "drawing/MusicGlyphs.h"
#include "drawing/ScorePen.h"
#include "layout/ChordLayout.h"
#include "layout/ScoreLayout.h"
#include "layout/SlotChords.h"

namespace quavel {
namespace {

std::string Glyph(char c) {
  return std::string(1, c);
}

BarFrame FrameOf(ScorePen& pen, const BarColumn& column, float systemTop, float left, float unit,
                 int staff, const std::vector<int>& offsets) {
  const LayoutValues& s = pen.geometry;
  return {pen,
          column,
          systemTop,
          left,
          unit,
          systemTop + s.staffTop[staff],
          s.staffHeight[staff],
          s.staffSpace[staff],
          staff,
          offsets};
}

// Units from the bar's left end to each slot: the time signature and any room before the first
// slot, then every slot's own units.
std::vector<int> SlotOffsets(const BarColumn& column) {
  std::vector<int> offsets(column.slots.size() + 1);
  offsets[0] = column.leadUnits();
  for (size_t j = 0; j < column.slots.size(); ++j) {
    offsets[j + 1] = offsets[j] + column.slots[j]->units;
  }
  return offsets;
}

// Double lines, repeat starts and repeat ends, each on every staff in turn. The song's last bar
// ends with the final bar line, a thin and a thick line: a double line there would double it,
// and a repeat end adds only its dots, which make the final bar a final repeat sign.
void DrawBarSigns(ScorePen& pen, const BarColumn& column, float systemTop, float c, float u,
                  bool finalBar) {
  const LayoutValues& s = pen.geometry;
  const float X = c + static_cast<float>(column.units()) * u, a = 0.35f * u;
  auto eachStaff = [&](auto draw) {
    for (int t = 0; t < s.staffCount; ++t) draw(systemTop + s.staffTop[t], s.staffHeight[t]);
  };
  auto dot = [&](float x, float y, float H) { pen.Dot(x, y, H * pen.k * 0.05f + 0.5f); };
  if ((column.flags & BarDoubleLine) && !finalBar) {
    eachStaff([&](float T, float H) {
      pen.FilledBox(X - a, T, X - a - 0.05f * H, T + H);
      pen.FilledBox(X - a - 0.15f * H, T, X - a - 0.2f * H, T + H);
    });
  }
  if (column.flags & BarRepeatStart) {
    // A time signature stands before the repeat sign, not under it.
    const float s0 = c + static_cast<float>(column.leadUnits()) * u - a;
    eachStaff([&](float T, float H) {
      pen.FilledBox(s0, T, s0 + 0.15f * H, T + H);
      pen.FilledBox(s0 + 0.25f * H, T, s0 + 0.3f * H, T + H);
      dot(s0 + 0.4f * H, T + 0.375f * H, H);
      dot(s0 + 0.4f * H, T + 0.625f * H, H);
    });
  }
  if ((column.flags & BarRepeatEnd) && finalBar) {
    eachStaff([&](float T, float H) {
      dot(X - a - 0.15f * H, T + 0.375f * H, H);
      dot(X - a - 0.15f * H, T + 0.625f * H, H);
    });
  } else if (column.flags & BarRepeatEnd) {
    eachStaff([&](float T, float H) {
      pen.FilledBox(X - a, T, X - a - 0.15f * H, T + H);
      pen.FilledBox(X - a - 0.25f * H, T, X - a - 0.3f * H, T + H);
      dot(X - a - 0.4f * H, T + 0.375f * H, H);
      dot(X - a - 0.4f * H, T + 0.625f * H, H);
    });
  }
}

void DrawTimeSignature(ScorePen& pen, const BarColumn& column, float systemTop, float c) {
  const LayoutValues& s = pen.geometry;
  for (int t = 0; t < s.staffCount; ++t) {
    const float T = systemTop + s.staffTop[t], H = s.staffHeight[t], L = s.staffSpace[t];
    pen.MusicBox(H);
    if (column.numerator == 2 && column.denominator == 2) {
      pen.Text(c, T + 3.0f * L, Glyph(GlyphAllaBreve));
    } else if (column.numerator == 4 && column.denominator == 4) {
      pen.Text(c, T + 3.0f * L, Glyph(GlyphCommonTime));
    } else {
      pen.surface.GpiSetCharSet(ScoreTextFontId);
      pen.CharBox(L * 2.9090909f);
      pen.Text(c, T + H / 2.0f, std::to_string(column.numerator));
      pen.Text(c, T + H, std::to_string(column.denominator));
      pen.surface.GpiSetCharSet(MusicFontId);
      pen.MusicBox(H);
    }
  }
}

void DrawLyrics(const BarFrame& frame, const TimeSlot& slot, float x) {
  ScorePen& pen = frame.pen;
  const ScoreSettings& s = pen.settings;
  DrawingSurface& surface = pen.surface;
  const float H = frame.height;
  for (int v = 0; v < VerseCount; ++v) {
    const char* text = slot.lyrics[frame.staff][v];
    if (!text) continue;
    surface.GpiSetCharSet(ScoreTextFontId);
    surface.GpiSetCharBox(FixedFromFloat(0.6f * H * pen.k), FixedFromFloat(0.7f * H * pen.k));
    const float y = frame.systemTop + s.lyricFirstLine +
                    static_cast<float>(v) * s.lyricLineSpacing + pen.geometry.staffTop[frame.staff];
    GpiPoint p;
    if (s.lyricAlign == 1) {
      p = pen.Map(x + 0.2f * H, y);
      p.x -= surface.GpiQueryTextBox(text)[TxtboxTopRight].x / 2;
    } else if (s.lyricAlign == 0) {
      p = pen.Map(x, y);
    } else {
      p = pen.Map(x + 0.4f * H, y);
      p.x -= surface.GpiQueryTextBox(text)[TxtboxTopRight].x;
    }
    surface.GpiCharStringAt(p, text);
    surface.GpiSetCharSet(MusicFontId);
    pen.MusicBox(H);
  }
}

void DrawRest(const BarFrame& frame, const ScoreNote& rest, float x) {
  const char glyph = RestGlyph(rest.duration);
  const BarColumn& column = frame.column;
  if (glyph == 'Z' && column.length == 64) {
    // A whole-bar rest sits in the middle of the bar's slots.
    const int lead = frame.offsets.front();
    const float slotUnits = static_cast<float>(frame.offsets.back() - lead);
    x = frame.left + (static_cast<float>(lead) + (slotUnits - 1.0f) * 0.5f + 0.075f) * frame.unit;
  }
  frame.pen.Text(x, frame.top + 4.2181818f * frame.space, Glyph(glyph));
}

void DrawLedgerLines(const BarFrame& frame, int p, float x) {
  const float H = frame.height, half = frame.space / 2.0f;
  const float x1 = x - H / 10.0f, x2 = x1 + H / 2.0f;
  auto lineAt = [&](int q) {
    const float y = frame.top + 23.0f * frame.space - static_cast<float>(q) * half;
    frame.pen.Line(x1, y, x2, y);
  };
  // Level q is the line through the head of step q - 1; 36 is the first line below the staff,
  // 48 the first above. A note on a ledger line gets that line as well.
  for (int q = 36; p < q; q -= 2) lineAt(q);
  for (int q = 48; q <= p + 1; q += 2) lineAt(q);
}

void DrawMarks(const BarFrame& frame, const ScoreNote& note, float x, float y) {
  const float H = frame.height, T = frame.top, L = frame.space;
  ScorePen& pen = frame.pen;
  auto step = [&](float dx) {
    x += dx * H;
    y = std::min(y - 0.3f * H, T - L);
  };
  const uint16_t a = note.attributes;
  if (a & NoteCo) step(-0.2f), pen.Text(x, y, Glyph(GlyphCoMark));
  if (a & NoteCrescendo) step(-0.8f), pen.Text(x, y, Glyph(GlyphCrescendo));
  if (a & NoteDecrescendo) step(-0.25f), pen.Text(x, y, Glyph(GlyphDecrescendo));
  if (a & NoteFermata) step(-0.3f), pen.Text(x, y, Glyph(GlyphFermata));
  if (a & (NoteTrill | NoteWholeToneTrill)) step(-0.3f), pen.Text(x, y, Glyph(GlyphTrill));
  if (a & NoteStaccato) step(0.15f), pen.Dot(x, y, H * pen.k * 0.04f + 0.5f);
}

// The glyph of one note of a chord: in a beamed run the run's stemmed head (its stem joins the
// beam), else the full glyph of its value on the note that carries the stem and the head alone
// on the others; a head moved across the stem is always drawn alone.
char ChordNoteGlyph(const ScoreNote& note, const ChordHead& head, RunStem run) {
  if (head.headShift != 0.0f) return HeadGlyph(note.duration);
  if (run != RunStem::None) {
    static constexpr int Plain[] = {1, 2, 4, 8, 16, 32, 64};
    const bool plain =
        std::find(std::begin(Plain), std::end(Plain), note.duration) != std::end(Plain);
    return static_cast<char>((plain ? 'H' : 'I') + (run == RunStem::Up ? 0 : 'a' - 'A'));
  }
  return head.carriesStem ? NoteGlyph(note.duration, head.stemUp) : HeadGlyph(note.duration);
}

void DrawNotes(const BarFrame& frame, const PieceList& pieces, float x,
               const StaffChord& staffChord) {
  const SlotChord& chord = staffChord.chord;
  const RunStem run = staffChord.run;
  const float H = frame.height, L = frame.space, T = frame.top, half = L / 2.0f;
  // The stem that joins the heads of a chord, where the stems of the note glyphs stand.
  for (const ChordStem& stem : chord.stems) {
    const float sx = stem.up ? x + HeadWidth * H : x;
    const float y1 = T + 23.0f * L - static_cast<float>(stem.farStep + 1) * half;
    const float y2 = T + 23.0f * L - static_cast<float>(stem.carrierStep + 1) * half;
    frame.pen.FilledBox(sx, y1, sx + 0.123f, y2);
  }
  for (const ChordHead& head : chord.heads) {
    const ScoreNote& note = pieces[head.index];
    const int p = note.step;
    const float xh = x + head.headShift * H;
    DrawLedgerLines(frame, p, xh);
    const char glyph = ChordNoteGlyph(note, head, run);
    const float y = frame.NoteY(p);
    if (note.accidental >= AccidentalSharp && note.accidental <= AccidentalFlat) {
      frame.pen.Text(x - (AccidentalOffset + head.accidentalShift) * H, y,
                     Glyph(static_cast<char>(AccidentalGlyphBase + note.accidental)));
    }
    if (glyph) frame.pen.Text(xh, y, Glyph(glyph));
  }
  // The marks of a chord stand once above it: every mark any of its notes carries, from its
  // highest head (the last of the voice, which runs lowest first).
  for (size_t i = 0; i < chord.heads.size(); ++i) {
    const ChordHead& head = chord.heads[i];
    if (i + 1 < chord.heads.size() && chord.heads[i + 1].voice == head.voice) continue;
    ScoreNote marked = pieces[head.index];
    for (const ChordHead& other : chord.heads) {
      if (other.voice == head.voice) marked.attributes |= pieces[other.index].attributes;
    }
    DrawMarks(frame, marked, x + head.headShift * H, frame.NoteY(marked.step));
  }
}

}  // namespace

void DrawBarColumn(const Song& song, const ScoreSettings& s, const LayoutValues& geometry,
                   DrawingSurface& surface, int column, float systemTop, float left, float unit,
                   const ScoreTarget& target) {
  const ScoreLayout* layout = LayoutOf(song);
  if (!layout || column < 0 || column >= static_cast<int>(layout->columns.size())) return;
  const BarColumn& bar = layout->columns[column];
  ScorePen pen(surface, s, geometry, target);

  const bool finalBar = column + 1 == static_cast<int>(layout->columns.size());
  DrawBarSigns(pen, bar, systemTop, left, unit, finalBar);
  if (bar.showTimeSignature) DrawTimeSignature(pen, bar, systemTop, left);

  const std::vector<int> offsets = SlotOffsets(bar);
  StaffChord lone;
  for (int t = 0; t < geometry.staffCount; ++t) {
    const BarFrame frame = FrameOf(pen, bar, systemTop, left, unit, t, offsets);
    pen.MusicBox(frame.height);
    for (int j = 0; j < static_cast<int>(bar.slots.size()); ++j) {
      const TimeSlot& slot = *bar.slots[j];
      const float x = frame.SlotX(j);
      DrawLyrics(frame, slot, x);
      for (const ScoreNote& piece : slot.staffNotes[t]) {
        if (piece.attributes & NoteRest) DrawRest(frame, piece, x);
      }
      if (const StaffChord* chord = ChordAt(slot, t, lone))
        DrawNotes(frame, slot.staffNotes[t], x, *chord);
      if (slot.triplet[t] > 0) DrawTriplet(frame, j, slot.triplet[t]);
      if (slot.binding[t][BindingCount] > 0) DrawBindingRun(frame, j);
      if (slot.legato[t][LegatoCount] > 0) DrawLegatoSlur(frame, j);
    }
  }
}

}  // namespace quavel
