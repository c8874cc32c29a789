/*
 * Paints one page of the score from the finished layout. DrawScorePage waits for the layout, takes
 * the song's lock, sets up the fonts and, on screen, paints the sheet. DrawPageContent then picks
 * the page's systems once and hands that list to the staves, the bars and the annotations, so they
 * share the same tops and offsets. Order matters: music glyphs come first in the music font, then
 * the text font is selected for names, texts and numbers. The inner functions take no lock and
 * count on the caller's.
 */
#include "score/ScorePage.h"

#include <algorithm>
#include <string>

#include "score/BarColumnDrawing.h"
#include "score/MusicGlyphs.h"
#include "score/ScoreLayout.h"
#include "score/ScorePen.h"
#include "surface/FontFaces.h"

namespace quavel {
namespace {

constexpr float TitleBand = 30.0f;

// Brackets the drawing may use: both staves exist and the first is not after the last.
bool BracketShown(const Bracket& b, int staffCount) {
  return b.firstStaff >= 0 && b.firstStaff <= b.lastStaff && b.lastStaff < staffCount;
}

bool LabelsPresent(const Song& song) {
  return std::any_of(song.tracks.begin(), song.tracks.end(),
                     [](const Track& t) { return t.visible && t.showLabel; });
}

// BreakSystemsLocked hands PlaceSystems the same title test, so a change belongs in both. The
// composer does not count: with it alone the page is untitled and DrawTitleBlock is not called.
bool Titled(const ScoreSettings& s, int page) {
  return page == 1 && (s.showTitle || s.showSubtitle);
}

// The systems of one page with their top y and label offset.
struct PageSystem {
  const ScoreSystem* system;
  float top;
  float offset;
  bool lastOfSong;
};

// The entries point into layout->systems, so the list holds until the systems are rebuilt; the
// caller's lock keeps that from happening while a page is drawn.
std::vector<PageSystem> SystemsOfPage(const Song& song, const ScoreLayout* layout, int page) {
  std::vector<PageSystem> result;
  if (!layout) return result;
  const ScoreSettings& s = song.settings;
  const float yShift = Titled(s, page) ? TitleBand : 0.0f;
  const bool labels = LabelsPresent(song);
  int i = 0;
  for (size_t n = 0; n < layout->systems.size(); ++n) {
    const ScoreSystem& sys = layout->systems[n];
    if (sys.page != page) continue;
    // i counts the systems of this page, not of the song. With margin 15, system height 40 and gap
    // 10 the third one starts at 15 + 2 * 50 = 115, or at 145 on a titled page.
    const float top = s.marginTop + static_cast<float>(i) * (s.systemHeight + sys.gap) + yShift;
    const float offset = n == 0 && labels ? s.labelWidth : 0.0f;
    result.push_back({&sys, top, offset, n + 1 == layout->systems.size()});
    ++i;
  }
  return result;
}

// The width of one unit in a system: its share of the note area, at most two staff heights.
float UnitOf(const ScoreSettings& s, const NoteArea& area, const PageSystem& ps) {
  const float most = 2.0f * s.maxStaffHeight;
  if (ps.system->units == 0) return most;
  // A width of 180 less an offset of 20 over 32 units gives 5. Over 4 units it would give 40,
  // which a tallest staff of 7 cuts to 14, so a system with few units is not stretched across the
  // page.
  return std::min((area.width - ps.offset) / static_cast<float>(ps.system->units), most);
}

const BarColumn* ColumnAt(const ScoreLayout* layout, int c) {
  if (!layout || c < 0 || c >= static_cast<int>(layout->columns.size())) return nullptr;
  return &layout->columns[c];
}

void DrawBrackets(ScorePen& pen, const Song& song, const PageSystem& ps) {
  const ScoreSettings& s = song.settings;
  const float x = s.marginLeft - 1.0f + ps.offset;
  for (const Bracket& b : ListOrder(s.brackets)) {
    if (!BracketShown(b, s.staffCount)) continue;
    const float top = ps.top + s.staffTop[b.firstStaff];
    const float bottom = ps.top + s.staffTop[b.lastStaff] + s.staffHeight[b.lastStaff];
    if (!b.isBrace) {
      pen.Text(x, top, std::string(1, GlyphBracketUpper));
      pen.Text(x, bottom, std::string(1, GlyphBracketLower));
      pen.FilledBox(x, top + 0.5f, x + 0.45f, bottom);
      continue;
    }
    // Height of the whole brace: the last staff plus each bracketed staff above it with its gap.
    // Two staves of 7 and a gap of 8.7 give 22.7.
    float h = s.staffHeight[b.lastStaff];
    for (int t = b.firstStaff; t < b.lastStaff; ++t) h += s.staffHeight[t] + s.staffGapBracketed;
    pen.surface.GpiSetCharBox(FixedFromFloat(h * pen.k * 0.5f + 0.5f),
                              FixedFromFloat(h * pen.k * 1.05f + 0.5f));
    pen.Text(x - h * 0.08f, bottom, std::string(1, GlyphBrace));
    // The brace changed the character box; the next bracket's corner glyphs need the music size
    // again.
    pen.MusicBox(s.maxStaffHeight);
  }
}

// Bar line at x through every shown bracket and every staff of the system.
void DrawBarLine(ScorePen& pen, const ScoreSettings& s, float top, float x) {
  for (const Bracket& b : ListOrder(s.brackets)) {
    if (!BracketShown(b, s.staffCount)) continue;
    pen.Line(x, top + s.staffTop[b.firstStaff], x,
             top + s.staffTop[b.lastStaff] + s.staffHeight[b.lastStaff]);
  }
  for (int t = 0; t < s.staffCount; ++t)
    pen.Line(x, top + s.staffTop[t], x, top + s.staffTop[t] + s.staffHeight[t]);
}

// The thin and the thick line that end the piece, through staves and brackets, in ink.
void DrawFinalBar(ScorePen& pen, const ScoreSettings& s, float top, float xb) {
  // The first staff's line spacing sizes both lines for the whole system, so they align over
  // staves of different height. With 1.75 the thick line runs from 1.4 to 2.8 right of xb.
  const float q = s.staffSpace[0];
  const int32_t ink = ColorOf(s.inkColor);
  for (int t = 0; t < s.staffCount; ++t) {
    const float y1 = top + s.staffTop[t], y2 = y1 + s.staffHeight[t];
    pen.FilledBox(xb, y1, xb + 0.1f * q, y2);
    pen.FilledBox(xb + 0.8f * q, y1, xb + 1.6f * q, y2);
  }
  pen.surface.GpiSetColor(ink);
  for (const Bracket& b : ListOrder(s.brackets)) {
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
  const ScoreSettings& s = song.settings;
  const float unit = UnitOf(s, area, ps);
  float x = area.left + ps.offset;
  if (s.staffCount > 0) {
    const int n = s.staffCount;
    pen.Line(s.marginLeft + ps.offset, ps.top, s.marginLeft + ps.offset,
             ps.top + s.staffTop[n - 1] + s.staffHeight[n - 1]);
  }
  for (int b = 0; b < ps.system->columnCount; ++b) {
    const int c = ps.system->firstColumn + b;
    const BarColumn* column = ColumnAt(layout, c);
    if (!column) break;
    DrawBarColumn(song, pen.surface, c, ps.top, x, unit, pen.target);
    x += static_cast<float>(column->units()) * unit;
    // x already stands at the next bar, so the line falls a little before it: 8 units of 5 from x
    // = 30 lead to 70, and the line stands at 68.25.
    const float xb = x - 0.35f * unit;
    if (b + 1 < ps.system->columnCount) {
      // A system's last bar gets no bar line unless the song ends there; the right edge of the box
      // from DrawStaff closes the staves.
      DrawBarLine(pen, s, ps.top, xb);
    } else if (ps.lastOfSong) {
      DrawFinalBar(pen, s, ps.top, xb);
    }
  }
}

void DrawTrackNames(ScorePen& pen, const Song& song, float yShift) {
  const ScoreSettings& s = song.settings;
  int staff = 0;
  for (const Track& track : song.tracks) {
    // Tracks that are hidden or without bars take no staff, so staff counts the rest. A shown
    // track without a label still counts, or the later names would slip up by one staff.
    if (!track.visible || track.bars.empty()) continue;
    if (staff >= MaxStaves) break;
    if (track.showLabel) {
      pen.CharBox(s.staffHeight[staff] * 0.72f);
      pen.Text(s.marginLeft,
               s.marginTop + s.staffTop[staff] + 0.75f * s.staffHeight[staff] + yShift,
               track.name.ToUtf8());
    }
    ++staff;
  }
}

void DrawPageTexts(ScorePen& pen, const Song& song, int page) {
  const ScoreSettings& s = song.settings;
  DrawingSurface& surface = pen.surface;
  pen.CharBox(PageTextSize);
  // The old caret goes first; an active text further down makes a new one. A page without texts
  // leaves at the next step with the caret gone.
  if (!song.pageTexts.pages().empty() && pen.target.caret) pen.target.caret->DestroyCaret();
  const TextPage* texts = song.pageTexts.FindTextPage(page);
  if (!texts) return;
  const int32_t ink = ColorOf(s.inkColor), background = ColorOf(s.backgroundColor);
  for (const PageText& x : texts->texts) {
    const std::string text = x.text.ToUtf8();
    const GpiPoint p = pen.Map(x.x, x.y);
    const TextBox box = surface.GpiQueryTextBox(text);
    const int32_t w = box[TxtboxTopRight].x, h = box[TxtboxTopRight].y;
    // Frame, selection and caret belong to the screen, so a printout gets the bare text.
    if (!pen.target.printing) {
      surface.GpiSetColor(background);
      surface.GpiMove({p.x - 2, p.y - 2});
      surface.GpiBox(DroOutline, {p.x + w + 2, p.y + h + 2}, 0, 0);
      surface.GpiSetColor(ink);
      if (x.active) {
        surface.GpiSetColor(background);
        surface.GpiMove({p.x - 2, p.y - 2});
        surface.GpiBox(DroFill, {p.x + w + 2, p.y + h + 2}, 0, 0);
        surface.GpiSetColor(ink);
        if (pen.target.caret) {
          // A caret of -1 becomes 0 and one of 9 in a text of 5 becomes 5, so the prefix and the
          // caret position stay within the text.
          const size_t n = std::clamp<size_t>(static_cast<size_t>(std::max<int16_t>(x.caret, 0)), 0,
                                              x.text.size());
          const std::string before = x.text.Left(n).ToUtf8();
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
  // The shift happens after mapping because the measured width is in device units.
  p.x -= pen.surface.GpiQueryTextBox(text)[TxtboxTopRight].x;
  pen.surface.GpiCharStringAt(p, text);
}

void TextCentred(ScorePen& pen, float x, float y, const std::string& text) {
  GpiPoint p = pen.Map(x, y);
  p.x -= pen.surface.GpiQueryTextBox(text)[TxtboxTopRight].x / 2;
  pen.surface.GpiCharStringAt(p, text);
}

void DrawPageNumber(ScorePen& pen, const ScoreSettings& s, int page, bool titled) {
  pen.CharBox(PageTextSize);
  const std::string number = std::to_string(page);
  const float y = 10.0f;
  bool left;
  // Usage 0 puts the number left and 1 puts it right; other values put even pages left and odd
  // pages right. A titled page skips the first two tests and, being page 1, reaches the return, so
  // it shows no number.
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
  if (left) {
    pen.Text(s.marginLeft, y, number);
  } else {
    TextRightAligned(pen, s.pageWidth - s.marginRight, y, number);
  }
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

void DrawBarAnnotations(ScorePen& pen, const Song& song, const ScoreLayout* layout,
                        const NoteArea& area, const std::vector<PageSystem>& systems) {
  const ScoreSettings& s = song.settings;
  if (!s.showBarNumbers && !s.showDynamics && !s.showTempo) return;
  DrawingSurface& surface = pen.surface;
  // An interval of 0 would make the remainder below undefined; anything under 1 counts as 1, which
  // numbers each bar.
  const int interval = std::max<int>(s.barNumberInterval, 1);
  pen.CharBox(3.0f);
  for (const PageSystem& ps : systems) {
    const float unit = UnitOf(s, area, ps);
    float x = area.left + ps.offset;
    const float yA = ps.top - 3.0f;
    for (int b = 0; b < ps.system->columnCount; ++b) {
      const int c = ps.system->firstColumn + b;
      const BarColumn* column = ColumnAt(layout, c);
      if (!column) break;
      const int n = c + 1;
      if (const char* word = TempoWord(column->tempoMark); word && s.showTempo) {
        pen.CharBox(5.0f);
        pen.Text(x, yA - 3.0f, word);
        pen.CharBox(3.0f);
      }
      for (int t = 0; t < s.staffCount && s.showDynamics; ++t) {
        const char* word = DynamicWord(column->dynamics[t]);
        if (!word) continue;
        surface.GpiSetCharSet(BoldItalicFontId);
        pen.CharBox(4.0f, 5.0f);
        pen.Text(x, yA + s.staffTop[t] + 1.0f, word);
        // Text font and size come back after the word; otherwise the next bar number would appear
        // in bold italic.
        surface.GpiSetCharSet(ScoreTextFontId);
        pen.CharBox(3.0f);
      }
      if (s.showBarNumbers) {
        // At line starts the first bar of a system is numbered; else an interval of 5 numbers bars
        // 5, 10 and 15, counted through the song and not per page.
        const bool numbered = s.barNumbersAtLineStart ? b == 0 : n % interval == 0;
        if (numbered) pen.Text(x - unit / 2.0f, yA, std::to_string(n));
      }
      x += static_cast<float>(column->units()) * unit;
    }
  }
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

// Needs the music font selected and the caller's lock. y is the staff's top line, and offset moves
// the left side by the label column.
void DrawStaff(const Song& song, DrawingSurface& surface, int staff, float y, int clef,
               float offset, const ScoreTarget& target) {
  const ScoreSettings& s = song.settings;
  ScorePen pen(surface, s, target);
  const float h = s.staffHeight[staff], l = s.staffSpace[staff];
  pen.MusicBox(h);
  const float left = s.marginLeft + offset, right = s.pageWidth - s.marginRight;
  surface.GpiMove(pen.Map(left, y));
  surface.GpiBox(DroOutline, pen.Map(right, y + h), 0, 0);
  // The box gives the top and bottom line and both side edges; three more make the five lines.
  for (int i = 1; i <= 3; ++i)
    pen.Line(left, y + static_cast<float>(i) * l, right, y + static_cast<float>(i) * l);
  const ClefShape& shape = ClefOf(clef);
  pen.Text(s.marginLeft + 1.0f + offset, y + shape.baseline * l, std::string(1, shape.glyph));
  float x = s.marginLeft + 5.0f + offset;
  const float half = l / 2.0f;
  // Positions count half line spaces down from the top line, shifted for the clef: with a spacing
  // of 1.75, a position plus shift of 3 lies 2.625 below it. x runs on into the flats loop.
  for (int i = 0; i < SharpsOfKey(song.info.key); ++i, x += 1.8f)
    pen.Text(x, y + static_cast<float>(SharpPositions[i] + shape.keyShift) * half,
             std::string(1, GlyphSharp));
  for (int i = 0; i < FlatsOfKey(song.info.key); ++i, x += 1.8f)
    pen.Text(x, y + static_cast<float>(FlatPositions[i] + shape.keyShift) * half,
             std::string(1, GlyphFlat));
}

void DrawPageContent(const Song& song, DrawingSurface& surface, int page,
                     const ScoreTarget& target) {
  const ScoreSettings& s = song.settings;
  // Without a built layout the page has no systems, but texts, page number and title are still
  // drawn.
  const ScoreLayout* layout = s.layoutBuilt ? LayoutOf(song) : nullptr;
  ScorePen pen(surface, s, target);
  const bool titled = Titled(s, page);
  const float yShift = titled ? TitleBand : 0.0f;
  const std::vector<PageSystem> systems = SystemsOfPage(song, layout, page);

  // Staves, clefs, key signatures, brackets and braces.
  for (const PageSystem& ps : systems) {
    for (int t = 0; t < s.staffCount; ++t) {
      pen.MusicBox(s.staffHeight[t]);
      DrawStaff(song, surface, t, ps.top + s.staffTop[t], s.staffClef[t], ps.offset, target);
    }
    DrawBrackets(pen, song, ps);
  }

  // The bars start after the widest clef and key signature.
  const NoteArea area = NoteAreaOf(s, song.info.key);
  for (const PageSystem& ps : systems) DrawBars(pen, song, layout, area, ps);

  surface.GpiSetCharSet(ScoreTextFontId);
  surface.GpiSetCharMode(CmMode2);
  if (page == 1 && LabelsPresent(song)) DrawTrackNames(pen, song, yShift);
  DrawPageTexts(pen, song, page);
  DrawPageNumber(pen, s, page, titled);
  if (titled) DrawTitleBlock(pen, s);
  DrawBarAnnotations(pen, song, layout, area, systems);
}

void DrawScorePage(const Song& song, DrawingSurface& surface, const GpiRect& paint,
                   const ScoreTarget& target) {
  // The wait comes before the lock: BreakSystemsLocked runs under that lock before it posts the
  // event, so waiting with the lock held could block both sides.
  if (target.layoutDone) target.layoutDone->Wait();
  auto lock = song.Lock();
  const ScoreSettings& s = song.settings;
  ScorePen pen(surface, s, target);

  surface.GpiCreateLogFont(MusicFontId, MusicFont());
  surface.GpiCreateLogFont(ScoreTextFontId, ScoreTextFont(song));
  surface.GpiCreateLogFont(BoldItalicFontId, BoldItalicFont());
  surface.UseRgbColors();
  surface.GpiSetCharSet(MusicFontId);
  surface.GpiSetCharMode(CmMode2);
  pen.MusicBox(s.maxStaffHeight);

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
    // GpiBox leaves the current position alone, so the outline starts again from topLeft without a
    // move.
    surface.GpiBox(DroOutline, bottomRight, 0, 0);
    // The shadow: 10 units along the bottom and the right edge of the sheet.
    surface.GpiSetColor(ColorOf(s.shadowColor));
    const GpiPoint bottomLeft = pen.Map(0.0f, s.pageHeight);
    const GpiPoint topRight = pen.Map(s.pageWidth, 0.0f);
    const GpiPoint shadowCorner{bottomRight.x + 10, bottomRight.y - 10};
    surface.GpiMove({bottomLeft.x + 10, bottomLeft.y});
    surface.GpiBox(DroFill, shadowCorner, 0, 0);
    surface.GpiMove({topRight.x, topRight.y - 10});
    surface.GpiBox(DroFill, shadowCorner, 0, 0);
  }

  surface.GpiSetColor(ColorOf(s.inkColor));
  DrawPageContent(song, surface, target.page, target);

  // A font set cannot be deleted while it is selected, so set 0 is chosen first.
  surface.GpiSetCharSet(0);
  surface.GpiDeleteSetId(MusicFontId);
  surface.GpiDeleteSetId(ScoreTextFontId);
  surface.GpiDeleteSetId(BoldItalicFontId);
}

}  // namespace quavel
