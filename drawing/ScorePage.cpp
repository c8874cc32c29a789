/*
 * Draws one page of a score on a surface, for the screen or a printer. DrawScorePage waits for the
 * layout, locks the song, makes the fonts and paints the sheet, then DrawPageContent collects the
 * page's systems with their scaled geometry and draws staves, brackets and bars from them,
 * followed by the texts. The selected font, character box and colour of the surface are shared by
 * all these steps: music comes first, then the text font is selected once, and a helper that
 * changes font or box in between sets it back. The page number comes last because it has to avoid
 * the bar numbers and tempo words.
 */
#include "drawing/ScorePage.h"

#include <algorithm>
#include <string>

#include "drawing/BarColumnDrawing.h"
#include "drawing/MusicGlyphs.h"
#include "drawing/ScorePen.h"
#include "layout/KeySignaturePlaces.h"
#include "layout/ScoreLayout.h"
#include "layout/StaffExtents.h"
#include "surface/FontFaces.h"

namespace quavel {
namespace {

// Brackets the drawing may use: both staves exist and the first is not after the last.
bool BracketShown(const Bracket& b, int staffCount) {
  // The helpers below index staffTop and staffHeight with both staves, so each of them skips a
  // bracket that fails this test.
  return b.firstStaff >= 0 && b.firstStaff <= b.lastStaff && b.lastStaff < staffCount;
}

bool LabelsPresent(const Song& song) {
  return std::any_of(song.tracks.begin(), song.tracks.end(),
                     [](const Track& t) { return t.visible && t.showLabel; });
}

bool Titled(const ScoreSettings& s, int page) {
  // A composer alone does not make a page titled, and DrawTitleBlock runs for titled pages only,
  // so the composer is drawn only beside a title or subtitle.
  return page == 1 && (s.showTitle || s.showSubtitle);
}

// The systems of one page with their top y, label offset and the staff geometry they are drawn
// with: the staff places of the system and the sizes of the staff scale, and the settings with
// the lyric lines at that scale (one copy for the page).
struct PageSystem {
  // Points into the layout's list of systems, so a PageSystem is good only while the song stays
  // locked and its layout unchanged.
  const ScoreSystem* system;
  float top;
  // Millimetres by which the staves move right to make room for track names; 0 except for the
  // first system of the song.
  float offset;
  bool lastOfSong;
  LayoutValues geometry;
  // Refers to the copy held by DrawPageContent, which has to outlive the list of systems.
  const ScoreSettings& settings;
};

LayoutValues GeometryOf(const ScoreLayout& layout, const ScoreSystem& system) {
  // Works on a copy, so the song's own layout values keep their unscaled sizes. Staff places are
  // taken from the system as they stand; only heights and spaces are multiplied by the scale.
  LayoutValues g = layout.values;
  const float k = layout.staffScale;
  for (int t = 0; t < MaxStaves; ++t) {
    g.staffTop[t] = system.staves[t].top;
    g.staffHeight[t] *= k;
    g.staffSpace[t] *= k;
  }
  g.maxStaffHeight *= k;
  g.systemHeight = system.height;
  return g;
}

ScoreSettings ScaledSettings(const ScoreSettings& s, const ScoreLayout& layout) {
  ScoreSettings scaled = s;
  scaled.lyricFirstLine = s.lyricFirstLine * layout.staffScale;
  scaled.lyricLineSpacing = s.lyricLineSpacing * layout.staffScale;
  return scaled;
}

// Room between a track name and the bracket or brace in front of the first system, in mm.
constexpr float LabelClearance = 1.5f;

// The label column holds the widest shown track name as the text font draws it, and the part
// of a brace that reaches left of its staves.
float LabelColumnWidth(ScorePen& pen, const Song& song, const LayoutValues& g) {
  DrawingSurface& surface = pen.surface;
  // GpiQueryTextBox measures with the selected font, so the text font is needed here although the
  // page is still in its music part.
  surface.GpiSetCharSet(ScoreTextFontId);
  float widest = 0.0f;
  int staff = 0;
  for (const Track& track : song.tracks) {
    // The same tracks are skipped as in DrawTrackNames; both must agree, or a name would be
    // measured with the height of another staff. A track without a label still uses up a staff
    // number.
    if (!track.visible || track.bars.empty()) continue;
    if (staff >= MaxStaves) break;
    if (track.showLabel) {
      pen.CharBox(g.staffHeight[staff] * 0.72f);
      const int32_t w = surface.GpiQueryTextBox(track.name.ToUtf8())[TxtboxTopRight].x;
      // The measured width is in device units; dividing by the scale gives millimetres. With a
      // scale of 0 the names count as having no width.
      if (pen.k > 0.0f) widest = std::max(widest, static_cast<float>(w) / pen.k);
    }
    ++staff;
  }
  float brace = 0.0f;
  for (const Bracket& b : ListOrder(song.settings.brackets)) {
    if (!BracketShown(b, g.staffCount) || !b.isBrace) continue;
    const float h = g.staffTop[b.lastStaff] + g.staffHeight[b.lastStaff] - g.staffTop[b.firstStaff];
    // The share by which DrawBrackets shifts a brace to the left: one spanning 100 mm needs 8 mm.
    // The tallest brace decides.
    brace = std::max(brace, 0.08f * h);
  }
  // Back to the music font and its box, as staves and bars are drawn after this measurement.
  surface.GpiSetCharSet(MusicFontId);
  pen.MusicBox(g.maxStaffHeight);
  // The extra 1 mm is the distance DrawBrackets keeps between a bracket and the left end of the
  // staves.
  return widest + LabelClearance + 1.0f + brace;
}

std::vector<PageSystem> SystemsOfPage(ScorePen& pen, const Song& song, const ScoreLayout* layout,
                                      const ScoreSettings& scaled, int page) {
  std::vector<PageSystem> result;
  if (!layout) return result;
  const bool labels = LabelsPresent(song);
  for (size_t n = 0; n < layout->systems.size(); ++n) {
    const ScoreSystem& sys = layout->systems[n];
    if (sys.page != page) continue;
    if (result.empty()) result.reserve(layout->systems.size() - n);
    const LayoutValues geometry = GeometryOf(*layout, sys);
    // Only the song's first system carries track names, so the names are measured at most once per
    // page.
    const float offset = n == 0 && labels ? LabelColumnWidth(pen, song, geometry) : 0.0f;
    // The next system's index equals the number of systems only for the last one, which gets the
    // final bar line.
    result.push_back({&sys, sys.top, offset, n + 1 == layout->systems.size(), geometry, scaled});
  }
  return result;
}

// The width of one unit in a system: its share of the note area, at most two staff heights.
float UnitOf(const NoteArea& area, const PageSystem& ps) {
  const float most = 2.0f * ps.geometry.maxStaffHeight;
  // A system without units would divide by zero below.
  if (ps.system->units == 0) return most;
  // With 180 mm of width, an offset of 20 and 40 units, a unit is 160 / 40 = 4 mm. With 5 units it
  // would be 32 mm, so a staff height of 7 caps it at 14 and the system stays short of the right
  // margin.
  return std::min((area.width - ps.offset) / static_cast<float>(ps.system->units), most);
}

const BarColumn* ColumnAt(const ScoreLayout* layout, int c) {
  // The callers walk a system's column range and stop at the first nullptr, so a range reaching
  // past the layout's columns ends the system early.
  if (!layout || c < 0 || c >= static_cast<int>(layout->columns.size())) return nullptr;
  return &layout->columns[c];
}

void DrawBrackets(ScorePen& pen, const PageSystem& ps) {
  const LayoutValues& s = ps.geometry;
  const float x = ps.settings.marginLeft - 1.0f + ps.offset;
  for (const Bracket& b : ListOrder(ps.settings.brackets)) {
    if (!BracketShown(b, s.staffCount)) continue;
    const float top = ps.top + s.staffTop[b.firstStaff];
    const float bottom = ps.top + s.staffTop[b.lastStaff] + s.staffHeight[b.lastStaff];
    if (!b.isBrace) {
      // Both end pieces take their size from the current music box; the filled box between them
      // makes up the rest of any height.
      pen.Text(x, top, std::string(1, GlyphBracketUpper));
      pen.Text(x, bottom, std::string(1, GlyphBracketLower));
      pen.FilledBox(x, top + 0.5f, x + 0.45f, bottom);
      continue;
    }
    // The brace spans its staves as they are placed, widened gaps included.
    const float h = bottom - top;
    // The character box is stretched to the brace: half its height wide and 1.05 times its height
    // tall. A brace of 60 mm at scale 2 gives a box of 60.5 by 126.5 device units.
    pen.surface.GpiSetCharBox(FixedFromFloat(h * pen.k * 0.5f + 0.5f),
                              FixedFromFloat(h * pen.k * 1.05f + 0.5f));
    pen.Text(x - h * 0.08f, bottom, std::string(1, GlyphBrace));
    // The next bracket in the list may be a plain one, whose end pieces need the normal box again.
    pen.MusicBox(s.maxStaffHeight);
  }
}

// Bar line at x through every shown bracket and every staff of the system.
void DrawBarLine(ScorePen& pen, const PageSystem& ps, float top, float x) {
  const LayoutValues& s = ps.geometry;
  // A bracket's line also crosses the gaps between its staves. Staves outside every bracket get
  // only the separate pieces drawn by the loop below, with the gaps left open.
  for (const Bracket& b : ListOrder(ps.settings.brackets)) {
    if (!BracketShown(b, s.staffCount)) continue;
    pen.Line(x, top + s.staffTop[b.firstStaff], x,
             top + s.staffTop[b.lastStaff] + s.staffHeight[b.lastStaff]);
  }
  for (int t = 0; t < s.staffCount; ++t)
    pen.Line(x, top + s.staffTop[t], x, top + s.staffTop[t] + s.staffHeight[t]);
}

// The thin and the thick line that end the piece, through staves and brackets, in ink.
void DrawFinalBar(ScorePen& pen, const PageSystem& ps, float top, float xb) {
  const LayoutValues& s = ps.geometry;
  // The first staff's space sets the line widths for all staves, so the pieces line up down the
  // system. With a space of 2 mm the thin line is 0.2 mm wide, and the thick one runs from 1.6 to
  // 3.2 mm right of xb.
  const float q = s.staffSpace[0];
  const int32_t ink = ColorOf(ps.settings.inkColor);
  for (int t = 0; t < s.staffCount; ++t) {
    const float y1 = top + s.staffTop[t], y2 = y1 + s.staffHeight[t];
    pen.FilledBox(xb, y1, xb + 0.1f * q, y2);
    pen.FilledBox(xb + 0.8f * q, y1, xb + 1.6f * q, y2);
  }
  pen.surface.GpiSetColor(ink);
  for (const Bracket& b : ListOrder(ps.settings.brackets)) {
    if (!BracketShown(b, s.staffCount)) continue;
    const float y1 = top + s.staffTop[b.firstStaff];
    const float y2 = top + s.staffTop[b.lastStaff] + s.staffHeight[b.lastStaff];
    pen.Line(xb, y1, xb, y2);
    pen.FilledBox(xb + 0.8f * q, y1, xb + 1.6f * q, y2);
  }
  pen.surface.GpiSetColor(ink);
}

void DrawBars(ScorePen& pen, const Song& song, const ScoreLayout* layout, const NoteArea& area,
              const PageSystem& ps) {
  const LayoutValues& s = ps.geometry;
  const float unit = UnitOf(area, ps);
  const float marginLeft = ps.settings.marginLeft;
  // UnitOf takes the same offset from the width, so a shifted first system still ends at the right
  // edge of the note area.
  float x = area.left + ps.offset;
  // Without staves, n - 1 below would index before the arrays. The line drawn here closes the left
  // end of the system from its top to the bottom of its last staff.
  if (s.staffCount > 0) {
    const int n = s.staffCount;
    pen.Line(marginLeft + ps.offset, ps.top, marginLeft + ps.offset,
             ps.top + s.staffTop[n - 1] + s.staffHeight[n - 1]);
  }
  for (int b = 0; b < ps.system->columnCount; ++b) {
    const int c = ps.system->firstColumn + b;
    const BarColumn* column = ColumnAt(layout, c);
    if (!column) break;
    DrawBarColumn(song, ps.settings, s, pen.surface, c, ps.top, x, unit, pen.target);
    x += static_cast<float>(column->units()) * unit;
    // The line stands a little before the next bar's start, where DrawLegatoSlur also ends a slur
    // that runs on. With x starting at 30, 8 units of 2 mm move it to 46 and the line stands at
    // 45.3.
    const float xb = x - 0.35f * unit;
    // The last bar of a system gets no bar line, unless it ends the song and takes the final one.
    if (b + 1 < ps.system->columnCount) {
      DrawBarLine(pen, ps, ps.top, xb);
    } else if (ps.lastOfSong) {
      DrawFinalBar(pen, ps, ps.top, xb);
    }
  }
}

void DrawTrackNames(ScorePen& pen, const Song& song, const PageSystem& first) {
  const LayoutValues& s = first.geometry;
  int staff = 0;
  for (const Track& track : song.tracks) {
    // Counts staves by the same rule as LabelColumnWidth, so that each name stands beside the
    // staff it was measured for.
    if (!track.visible || track.bars.empty()) continue;
    if (staff >= MaxStaves) break;
    if (track.showLabel) {
      // Text height and baseline follow the scaled staff: at a height of 10 mm the box is 7.2 mm
      // and the baseline lies 7.5 mm below the top line. The caller has already selected the text
      // font.
      pen.CharBox(s.staffHeight[staff] * 0.72f);
      pen.Text(first.settings.marginLeft,
               first.top + s.staffTop[staff] + 0.75f * s.staffHeight[staff], track.name.ToUtf8());
    }
    ++staff;
  }
}

void DrawPageTexts(ScorePen& pen, const Song& song, int page) {
  const ScoreSettings& s = song.settings;
  DrawingSurface& surface = pen.surface;
  pen.CharBox(PageTextSize);
  // This comes before the page is looked up, so a caret left from another page goes away even if
  // this page has no texts.
  if (!song.pageTexts.pages().empty() && pen.target.caret) pen.target.caret->DestroyCaret();
  const TextPage* texts = song.pageTexts.FindTextPage(page);
  if (!texts) return;
  const int32_t ink = ColorOf(s.inkColor), background = ColorOf(s.backgroundColor);
  for (const PageText& x : texts->texts) {
    const std::string text = x.text.ToUtf8();
    const GpiPoint p = pen.Map(x.x, x.y);
    const TextBox box = surface.GpiQueryTextBox(text);
    const int32_t w = box[TxtboxTopRight].x, h = box[TxtboxTopRight].y;
    // The frame, the filled box behind an active text and the caret belong to the screen; a
    // printed page gets the text alone.
    if (!pen.target.printing) {
      surface.GpiSetColor(background);
      surface.GpiMove({p.x - 2, p.y - 2});
      surface.GpiBox(DroOutline, {p.x + w + 2, p.y + h + 2}, 0, 0);
      surface.GpiSetColor(ink);
      if (x.active) {
        surface.GpiSetColor(background);
        surface.GpiMove({p.x - 2, p.y - 2});
        surface.GpiBox(DroFill, {p.x + w + 2, p.y + h + 2}, 0, 0);
        // The text itself, and whatever is drawn after it, relies on the ink colour being set
        // again.
        surface.GpiSetColor(ink);
        if (pen.target.caret) {
          // A stored caret of -1 becomes 0, and one of 9 in a text of 4 characters becomes 4, so
          // Left never gets a length beyond the text.
          const size_t n = std::clamp<size_t>(static_cast<size_t>(std::max<int16_t>(x.caret, 0)), 0,
                                              x.text.size());
          const std::string before = x.text.Left(n).ToUtf8();
          // The caret stands after the characters before it: the width of that part, measured in
          // the same font and box, is added to the text's start.
          const int32_t cx = p.x + surface.GpiQueryTextBox(before)[TxtboxTopRight].x;
          pen.target.caret->CreateCaret({cx, p.y}, DeviceUnits(pen.k * 0.8f),
                                        DeviceUnits(pen.k * 4.0f));
        }
      }
    }
    surface.GpiCharStringAt(p, text);
  }
}

// Text whose right end (or middle) lies at a page point.
void TextRightAligned(ScorePen& pen, float x, float y, const std::string& text) {
  GpiPoint p = pen.Map(x, y);
  // The width is already in device units, so the shift is made after mapping and needs no scale.
  p.x -= pen.surface.GpiQueryTextBox(text)[TxtboxTopRight].x;
  pen.surface.GpiCharStringAt(p, text);
}

void TextCentred(ScorePen& pen, float x, float y, const std::string& text) {
  GpiPoint p = pen.Map(x, y);
  p.x -= pen.surface.GpiQueryTextBox(text)[TxtboxTopRight].x / 2;
  pen.surface.GpiCharStringAt(p, text);
}

// A text box on the page in mm: left, top, right, bottom.
struct TextRect {
  float left, top, right, bottom;
  bool Meets(const TextRect& o, float roomX, float roomY) const {
    // The comparisons are strict, so boxes exactly the given room apart do not meet. With roomX
    // 10, a box ending at 20 meets one starting at 28 but not one starting at 30.
    return left < o.right + roomX && o.left < right + roomX && top < o.bottom + roomY &&
           o.top < bottom + roomY;
  }
};

TextRect RectOf(ScorePen& pen, float x, float baseline, float height, const std::string& text) {
  // Measured with the current font and character box, so the caller sets the text's size first.
  const float w =
      pen.k > 0.0f ? static_cast<float>(pen.surface.GpiQueryTextBox(text)[TxtboxTopRight].x) / pen.k
                   : 0.0f;
  // Height is reckoned from the text size, not measured: three quarters above the baseline and one
  // quarter below. Baseline 10 and size 4 give a box from 7 to 11.
  return {x, baseline - 0.75f * height, x + w, baseline + 0.25f * height};
}

// The page number stands 10 mm below the top of the sheet at the outer margin. Where a bar
// number or tempo word of the first system stands beside it there (less than 10 mm apart on
// about the same line), it would read as one more number of the score: it moves to the middle
// of the sheet, or failing that above them.
void DrawPageNumber(ScorePen& pen, const ScoreSettings& s, int page, bool titled,
                    const std::vector<TextRect>& head) {
  pen.CharBox(PageTextSize);
  const std::string number = std::to_string(page);
  float y = 10.0f;
  bool left;
  // Usage 0 puts the number on the left and 1 on the right; any other value puts even pages left
  // and odd pages right. A titled page skips the first two tests and, being page 1, leaves without
  // a number.
  if (s.pageUsage == 0 && !titled) {
    left = true;
  } else if (s.pageUsage == 1 && !titled) {
    left = false;
  } else if (page % 2 == 0) {
    left = true;
  } else {
    if (titled) return;
    left = false;
  }
  // Placed at x = 0, so that its right edge is the number's width.
  const TextRect plain = RectOf(pen, 0.0f, y, PageTextSize, number);
  const float w = plain.right;
  auto at = [&](float x) { return TextRect{x, plain.top, x + w, plain.bottom}; };
  auto clear = [&](const TextRect& r) {
    return std::none_of(head.begin(), head.end(),
                        [&](const TextRect& h) { return r.Meets(h, 10.0f, 2.0f); });
  };
  float x = left ? s.marginLeft : s.pageWidth - s.marginRight - w;
  if (!clear(at(x))) {
    const float middle = (s.pageWidth - w) / 2.0f;
    if (clear(at(middle))) {
      x = middle;
    } else {
      float top = y;
      // All boxes count here, not only the one in the way, and x stays at the margin. The
      // subtracted quarter is the part of the number below its baseline, so its lower edge ends at
      // least 1.5 mm above the highest box.
      for (const TextRect& h : head) top = std::min(top, h.top - 1.5f - 0.25f * PageTextSize);
      // Keeps the upper edge of the number 1 mm inside the sheet, even if it then comes closer to
      // the boxes.
      y = std::max(top, 0.75f * PageTextSize + 1.0f);
    }
  }
  pen.Text(x, y, number);
}

void DrawTitleBlock(ScorePen& pen, const ScoreSettings& s) {
  if (s.showTitle) {
    pen.CharBox(8.0f);
    TextCentred(pen, s.pageWidth / 2.0f, 20.0f, s.title.ToUtf8());
  }
  if (s.showSubtitle) {
    pen.CharBox(6.0f);
    TextCentred(pen, s.pageWidth / 2.0f, 28.0f, s.subtitle.ToUtf8());
  }
  if (s.showComposer) {
    pen.CharBox(3.5f);
    TextRightAligned(pen, s.pageWidth - s.marginRight, 38.0f, s.composer.ToUtf8());
  }
}

// Bar numbers, tempo words and dynamics; returns the boxes of the bar numbers and tempo words
// of the page's first system. A tempo word that would run into the one before it in its
// system moves right to follow it.
std::vector<TextRect> DrawBarAnnotations(ScorePen& pen, const ScoreLayout* layout,
                                         const NoteArea& area,
                                         const std::vector<PageSystem>& systems) {
  std::vector<TextRect> head;
  if (systems.empty()) return head;
  const ScoreSettings& s = systems.front().settings;
  if (!s.showBarNumbers && !s.showDynamics && !s.showTempo) return head;
  DrawingSurface& surface = pen.surface;
  // Keeps the remainder below from dividing by 0 when no interval is stored.
  const int interval = std::max<int>(s.barNumberInterval, 1);
  pen.CharBox(3.0f);
  for (const PageSystem& ps : systems) {
    const ScoreSettings& g = ps.settings;
    const LayoutValues& staves = ps.geometry;
    const bool first = &ps == &systems.front();
    const float unit = UnitOf(area, ps);
    float x = area.left + ps.offset;
    // Starts far to the left for each system, so the first tempo word stands at its own bar.
    float wordEnd = -1.0e9f;
    const float yA = ps.top - 3.0f;
    for (int b = 0; b < ps.system->columnCount; ++b) {
      const int c = ps.system->firstColumn + b;
      const BarColumn* column = ColumnAt(layout, c);
      if (!column) break;
      // Bars are numbered through the whole song from 1, not anew for each system.
      const int n = c + 1;
      if (const char* word = TempoWord(column->tempoMark); word && g.showTempo) {
        pen.CharBox(5.0f);
        // If the word before ends at 62 and this bar starts at 60, the word begins at 63.5; if the
        // bar starts at 70, it stays at 70.
        const float wx = std::max(x, wordEnd + 1.5f);
        const TextRect r = RectOf(pen, wx, yA - 3.0f, 5.0f, word);
        pen.Text(wx, yA - 3.0f, word);
        wordEnd = r.right;
        // Only the first system can lie near the page number, so only its boxes are handed back.
        if (first) head.push_back(r);
        pen.CharBox(3.0f);
      }
      for (int t = 0; t < staves.staffCount && g.showDynamics; ++t) {
        const char* word = DynamicWord(column->dynamics[t]);
        if (!word) continue;
        // Dynamics use another font and box. Both are set back after each mark, because the bar
        // number that follows is measured and drawn with the text font at 3 mm.
        surface.GpiSetCharSet(BoldItalicFontId);
        pen.CharBox(4.0f, 5.0f);
        // 2 mm above the top line, or above the notes under the mark (the system's staff
        // sizes are already scaled).
        const float raise = DynamicsBaselineAbove(ReachUnderDynamics(staves, *column, t), 1.0f);
        // yA + 3 is the system's top again, so the baseline lies `raise` above this staff's top
        // line.
        pen.Text(x, yA + 3.0f + staves.staffTop[t] - raise, word);
        surface.GpiSetCharSet(ScoreTextFontId);
        pen.CharBox(3.0f);
      }
      if (g.showBarNumbers) {
        // At line starts only the first bar of each system is numbered; otherwise an interval of 4
        // numbers bars 4, 8, 12 and so on.
        const bool numbered = g.barNumbersAtLineStart ? b == 0 : n % interval == 0;
        if (numbered) {
          const std::string number = std::to_string(n);
          if (first) head.push_back(RectOf(pen, x - unit / 2.0f, yA, 3.0f, number));
          pen.Text(x - unit / 2.0f, yA, number);
        }
      }
      x += static_cast<float>(column->units()) * unit;
    }
  }
  return head;
}

}  // namespace

FontAttributes MusicFont() {
  return {MusicFaceName, 0};
}
FontAttributes ScoreTextFont(const Song& song) {
  return {song.settings.textFace.ToUtf8(), 0};
}
FontAttributes BoldItalicFont() {
  return {"Times New Roman Bold Italic", 0};
}

void DrawStaff(const Song& song, const LayoutValues& geometry, DrawingSurface& surface, int staff,
               float y, int clef, float offset, const ScoreTarget& target) {
  const ScoreSettings& s = song.settings;
  ScorePen pen(surface, s, geometry, target);
  const float h = geometry.staffHeight[staff], l = geometry.staffSpace[staff];
  pen.MusicBox(h);
  const float left = s.marginLeft + offset, right = s.pageWidth - s.marginRight;
  surface.GpiMove(pen.Map(left, y));
  surface.GpiBox(DroOutline, pen.Map(right, y + h), 0, 0);
  // The outline gives the top and bottom lines, so three inner lines complete the five.
  for (int i = 1; i <= 3; ++i)
    pen.Line(left, y + static_cast<float>(i) * l, right, y + static_cast<float>(i) * l);
  const ClefShape& shape = ClefOf(clef);
  pen.Text(s.marginLeft + 1.0f + offset, y + shape.baseline * l, std::string(1, shape.glyph));
  // The signs start 5 mm from the staff's left end and follow each other at 1.8 mm. A key has
  // either sharps or flats, so at most one of the two loops draws.
  float x = s.marginLeft + 5.0f + offset;
  const float half = l / 2.0f;
  // Each sign at its usual place for the clef (the treble, bass and alto places the table
  // gives; the other clefs' signs kept on the staff the same way).
  for (int i = 0; i < SharpsOfKey(song.info.key); ++i, x += 1.8f)
    pen.Text(x, y + static_cast<float>(KeySignPlace(clef, i, false)) * half,
             std::string(1, GlyphSharp));
  for (int i = 0; i < FlatsOfKey(song.info.key); ++i, x += 1.8f)
    pen.Text(x, y + static_cast<float>(KeySignPlace(clef, i, true)) * half,
             std::string(1, GlyphFlat));
}

void DrawPageContent(const Song& song, DrawingSurface& surface, int page,
                     const ScoreTarget& target) {
  const ScoreSettings& s = song.settings;
  const LayoutValues& values = LayoutValuesOf(song);
  // Without a built layout the list of systems stays empty, and the page shows only its texts,
  // title and number.
  const ScoreLayout* layout = values.layoutBuilt ? LayoutOf(song) : nullptr;
  ScorePen pen(surface, s, values, target);
  const bool titled = Titled(s, page);
  const ScoreSettings scaled = layout ? ScaledSettings(s, *layout) : s;
  const std::vector<PageSystem> systems = SystemsOfPage(pen, song, layout, scaled, page);

  // Staves, clefs, key signatures, brackets and braces.
  for (const PageSystem& ps : systems) {
    const LayoutValues& g = ps.geometry;
    for (int t = 0; t < g.staffCount; ++t) {
      pen.MusicBox(g.staffHeight[t]);
      DrawStaff(song, g, surface, t, ps.top + g.staffTop[t], g.staffClef[t], ps.offset, target);
    }
    DrawBrackets(pen, ps);
  }

  // The bars start after the widest clef and key signature.
  for (const PageSystem& ps : systems) {
    // The note area depends on staff height and key signature, so it is taken from the system's
    // scaled geometry.
    DrawBars(pen, song, layout, NoteAreaOf(s, ps.geometry.maxStaffHeight, song.info.key), ps);
  }

  // All music signs have to be drawn by now: from here on the text font stays selected, apart from
  // the dynamics.
  surface.GpiSetCharSet(ScoreTextFontId);
  surface.GpiSetCharMode(CmMode2);
  // Compares addresses, which works because PageSystem points into this very list.
  const bool firstOfSong =
      !systems.empty() && layout && systems.front().system == &layout->systems.front();
  if (firstOfSong && LabelsPresent(song)) DrawTrackNames(pen, song, systems.front());
  DrawPageTexts(pen, song, page);
  if (titled) DrawTitleBlock(pen, s);
  // GeometryOf gives every system the same largest staff height, so one area serves them all and
  // the annotations line up with the bars.
  const NoteArea area = NoteAreaOf(
      s, systems.empty() ? values.maxStaffHeight : systems.front().geometry.maxStaffHeight,
      song.info.key);
  const std::vector<TextRect> head = DrawBarAnnotations(pen, layout, area, systems);
  DrawPageNumber(pen, s, page, titled, head);
}

void DrawScorePage(const Song& song, DrawingSurface& surface, const GpiRect& paint,
                   const ScoreTarget& target) {
  // Waits before taking the lock, so that a layout run needing the song's lock can still finish.
  if (target.layoutDone) target.layoutDone->Wait();
  // Held until the page is complete, because the layout is read by pointer and reference
  // throughout.
  auto lock = song.Lock();
  const ScoreSettings& s = song.settings;
  const LayoutValues& values = LayoutValuesOf(song);
  ScorePen pen(surface, s, values, target);

  surface.GpiCreateLogFont(MusicFontId, MusicFont());
  surface.GpiCreateLogFont(ScoreTextFontId, ScoreTextFont(song));
  surface.GpiCreateLogFont(BoldItalicFontId, BoldItalicFont());
  surface.UseRgbColors();
  surface.GpiSetCharSet(MusicFontId);
  surface.GpiSetCharMode(CmMode2);
  pen.MusicBox(values.maxStaffHeight);

  if (!target.printing) {
    surface.GpiSetColor(ColorOf(s.backgroundColor));
    surface.GpiMove({paint.left, paint.bottom});
    surface.GpiBox(DroFill, {paint.right - 1, paint.top - 1}, 0, 0);
    const GpiPoint topLeft = pen.Map(0.0f, 0.0f);
    const GpiPoint bottomRight = pen.Map(s.pageWidth, s.pageHeight);
    surface.GpiSetColor(ColorOf(s.paperColor));
    surface.GpiMove(topLeft);
    surface.GpiBox(DroFill, bottomRight, 0, 0);
    surface.GpiSetColor(ColorOf(s.inkColor));
    // Starts from the point set for the paper fill, since GpiBox leaves the current position where
    // it was.
    surface.GpiBox(DroOutline, bottomRight, 0, 0);
    // The shadow: 10 units along the bottom and the right edge of the sheet.
    surface.GpiSetColor(ColorOf(s.shadowColor));
    const GpiPoint bottomLeft = pen.Map(0.0f, s.pageHeight);
    const GpiPoint topRight = pen.Map(s.pageWidth, 0.0f);
    // Device y grows upwards, so the shadow's lower edge is 10 less: a sheet corner at (700, 50)
    // gives (710, 40). The two strips start 10 units in from the left and from the top, and share
    // this corner.
    const GpiPoint shadowCorner{bottomRight.x + 10, bottomRight.y - 10};
    surface.GpiMove({bottomLeft.x + 10, bottomLeft.y});
    surface.GpiBox(DroFill, shadowCorner, 0, 0);
    surface.GpiMove({topRight.x, topRight.y - 10});
    surface.GpiBox(DroFill, shadowCorner, 0, 0);
  }

  // The drawing that follows expects ink as the current colour, on paper and on screen alike.
  surface.GpiSetColor(ColorOf(s.inkColor));
  DrawPageContent(song, surface, target.page, target);

  // A character set cannot be deleted while it is selected, so the default set is chosen before
  // the three fonts are released.
  surface.GpiSetCharSet(0);
  surface.GpiDeleteSetId(MusicFontId);
  surface.GpiDeleteSetId(ScoreTextFontId);
  surface.GpiDeleteSetId(BoldItalicFontId);
}

}  // namespace quavel
