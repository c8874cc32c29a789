/*
 * Paints the cursor bar as a piano roll, with a keyboard on the left and a lyric strip on top.
 * `PaintBarView` holds the song's lock throughout and draws in layers, each over the last:
 * keyboard, background, pitch and beat lines, notes, cursor, strip, lyrics. Vertical places follow
 * from the song's pitch scroll, horizontal ones from one scale for the bar. The keyboard and the
 * lines are limited to the update area, while notes, cursor and strip are drawn whole.
 */
#include "editor/BarView.h"

#include <algorithm>
#include <string>

#include "editor/EditorGeometry.h"
#include "editor/ViewDrawing.h"

namespace quavel {
namespace {

// The remainder that stays in 0 .. n − 1 for negative values too.
int FloorMod(int value, int n) {
  // In C++ the remainder takes the sign of the value: −1 % 7 is −1, adding 7 gives 6, and the
  // second % brings values that were already positive back into range.
  return (value % n + n) % n;
}

// White keys are numbered from the key of pitch 0, seven to the octave.
std::string KeyLabel(int key) {
  // H is the German name for the note B.
  static constexpr const char* Names[] = {"C", "D", "E", "F", "G", "A", "H"};
  const int name = FloorMod(key, 7);
  std::string label = Names[name];
  // Taking the name off first makes the division exact, so keys below 0 get the right octave: key
  // −1 is H with (−1 − 6) / 7 = −1, where −1 / 7 alone would give 0. Key 9 is E1.
  label += std::to_string((key - name) / 7);
  return label;
}

// The attribute labels of a note, in the order the view always lists them.
std::string AttributeLabel(uint16_t attributes) {
  static constexpr struct {
    uint16_t bit;
    const char* text;
  } Labels[] = {{NoteRest, " Pa"},    {NoteStaccato, " St"},       {NoteLegato, " Le"},
                {NoteTrill, " Tr"},   {NoteWholeToneTrill, " TR"}, {NoteBeam, " Bi"},
                {NoteFermata, " Fe"}, {NoteCrescendo, " Cr"},      {NoteDecrescendo, " De"},
                {NoteCo, " Co"},      {NoteTriplet, " 3"}};
  std::string label;
  // Every text starts with a space, so several attributes stay apart when joined: staccato and
  // trill give " St Tr".
  for (const auto& l : Labels)
    if (attributes & l.bit) label += l.text;
  return label;
}

// The keys that reach into `update`: white keys with their labels, the cursor pitch's key in
// red, then the black keys over them.
void DrawKeyboard(const Song& song, DrawingSurface& surface, const GpiRect& update, int noteTop) {
  if (update.left >= KeyboardRight) return;
  FillBox(surface, ClrWhite, {0, update.bottom}, {KeyboardRight, update.top - 1});
  // The upper and lower edges of this frame fall outside the area, so only the side lines of the
  // keyboard show in it.
  FrameBox(surface, ClrBlack, {0, update.top + 1}, {KeyboardRight, -1});
  const int scroll = song.pitchScroll;
  const int cursorRow = PitchRowOnScreen(song, song.cursorPitch);
  // The test allows a full key height on both sides, because a black key also hangs below the y at
  // which it is listed.
  const auto reaches = [&](int y) {
    return y + WhiteKeyHeight > update.bottom && y - WhiteKeyHeight < update.top;
  };
  for (int y = 0; y < noteTop; y += WhiteKeyHeight) {
    if (!reaches(y)) continue;
    // The row of a white key's pitch lies 10 above the key's lower edge, that of a black key right
    // on the edge between two white ones. Hence the − 10 here and the plain comparison for the
    // black keys.
    if (y == cursorRow - 10) FillBox(surface, ClrRed, {1, y}, {79, y + WhiteKeyHeight});
    DrawLine(surface, ClrBlack, {0, y}, {KeyboardRight, y});
    surface.GpiCharStringAt({50, y + 3}, KeyLabel(scroll + y / WhiteKeyHeight));
  }
  // No black key lies below a C or an F.
  for (int y = 0; y < noteTop; y += WhiteKeyHeight) {
    const int name = FloorMod(scroll + y / WhiteKeyHeight, 7);
    if (!reaches(y) || name == 0 || name == 3) continue;
    // Black keys are centred on the edge between two white keys and end at x 30, clear of the
    // labels at 50.
    FillBox(surface, y == cursorRow ? ClrRed : ClrBlack, {0, y + 7}, {30, y - 7});
  }
}

void DrawNoteAreaBackground(DrawingSurface& surface, const GpiRect& update, int noteTop) {
  if (update.right > 81)
    FillBox(surface, ClrPaleGray, {81, update.bottom}, {update.right - 1, update.top - 1});
  DrawLine(surface, ClrWhite, {81, 0}, {81, noteTop});
  DrawLine(surface, ClrDarkGray, {84, 0}, {84, noteTop});
}

// A line through every pitch row, none where the keyboard has no semitone (e–f and h–c).
void DrawPitchLines(const Song& song, DrawingSurface& surface, const GpiRect& update, int noteTop,
                    int width) {
  for (int y = 0; y < noteTop; y += 10) {
    // Rows are counted in half white keys, 14 to the octave. With scroll 0, row 0 is the edge
    // below C and row 6 the edge between E and F, where no pitch lies; row 1 is C and row 2 the
    // black key above it.
    const int h = FloorMod(2 * song.pitchScroll + y / 10, 14);
    if (h == 0 || h == 6 || y <= update.bottom || y >= update.top) continue;
    DrawLine(surface, ClrDarkGray, {NoteAreaLeft, y}, {width, y});
    DrawLine(surface, ClrWhite, {NoteAreaLeft, y - 1}, {width, y - 1});
  }
}

// The numerator divides the bar into beats; the denominator plays no part.
void DrawBeatLines(const Bar& bar, DrawingSurface& surface, const GpiRect& update, int width) {
  // A numerator of 0 would divide by zero below. With 3 beats over a width of 600 the dark lines
  // stand at x 85, 285 and 485.
  if (bar.numerator == 0) return;
  const float beat = static_cast<float>(width - NoteAreaLeft) / static_cast<float>(bar.numerator);
  for (int i = 0; i < bar.numerator; ++i) {
    const float x = static_cast<float>(i) * beat;
    const int dark = static_cast<int>(x + 85.0f), light = static_cast<int>(x + 86.0f);
    if (dark > update.left && dark < update.right)
      DrawLine(surface, ClrDarkGray, {dark, update.bottom}, {dark, update.top - 1});
    // Each line of the pair is tested by itself, since the update area may begin or end between
    // them.
    if (light > update.left && light < update.right)
      DrawLine(surface, ClrWhite, {light, update.bottom}, {light, update.top - 1});
  }
}

void DrawNotes(const Song& song, const Bar& bar, DrawingSurface& surface, float scale) {
  SetCharBoxPixels(surface, 12, 12);
  for (const Note& note : ListOrder(bar.notes)) {
    const int y0 = PitchRowOnScreen(song, note.pitch) - 4;
    // Rests are white boxes, other notes grey. A box starts at offset 86 and ends at 84, which
    // leaves a small gap between a note and one that begins where it ends.
    FillBox(surface, note.attributes & NoteRest ? ClrWhite : ClrDarkGray,
            {BarViewX(scale, note.position, 86), y0},
            {BarViewX(scale, note.position + DrawnDuration(note), 84), y0 + 8}, 6);
    const std::string label = AttributeLabel(note.attributes);
    if (label.empty()) continue;
    surface.GpiSetColor(ClrBlack);
    surface.GpiCharStringAt({BarViewX(scale, note.position, 84), y0 + 2}, label);
  }
}

void DrawCursor(const Song& song, DrawingSurface& surface, float scale) {
  const int c = PitchRowOnScreen(song, song.cursorPitch);
  // The frame spans `noteLength` from the cursor position, whatever the length of a note beneath
  // it. Two nested frames make its line thicker.
  const int start = song.cursorPos, end = song.cursorPos + song.noteLength;
  FrameBox(surface, ClrRed, {BarViewX(scale, start, 85), c - 4}, {BarViewX(scale, end, 86), c + 4});
  FrameBox(surface, ClrRed, {BarViewX(scale, start, 86), c - 3}, {BarViewX(scale, end, 84), c + 3});
}

// The strip along the top: raised, with a sunken field where the lyrics stand.
void DrawLyricStrip(DrawingSurface& surface, int noteTop, int width) {
  const int stripTop = noteTop + LyricStripHeight - 1;
  FillBox(surface, ClrPaleGray, {0, noteTop}, {width, stripTop});
  DrawLine(surface, ClrWhite, {0, noteTop}, {0, stripTop});
  // Each `GpiLine` goes on from where the last line ended, so the order of the calls is the path
  // round the strip. White on the left and top and grey on the right and bottom make it look
  // raised; the inner field swaps the colours to look sunken.
  surface.GpiLine({width - 1, stripTop});
  surface.GpiSetColor(ClrDarkGray);
  surface.GpiLine({width - 1, noteTop});
  surface.GpiLine({0, noteTop});
  DrawLine(surface, ClrDarkGray, {NoteAreaLeft, noteTop + 3}, {NoteAreaLeft, noteTop + 21});
  surface.GpiLine({width - 4, noteTop + 21});
  surface.GpiSetColor(ClrWhite);
  surface.GpiLine({width - 4, noteTop + 3});
  surface.GpiLine({NoteAreaLeft, noteTop + 3});
}

// Only the first of the eight verses is shown here.
void DrawLyrics(const Bar& bar, DrawingSurface& surface, float scale, int noteTop) {
  SetCharBoxPixels(surface, 12, 12);
  surface.GpiSetColor(ClrBlack);
  for (const LyricEntry& entry : ListOrder(bar.lyrics)) {
    if (entry.verses[0].empty()) continue;
    // Verses are stored in code page 850 and converted for the surface on each paint.
    surface.GpiCharStringAt({BarViewX(scale, entry.position, 87), noteTop + 9},
                            entry.verses[0].ToUtf8());
  }
}

}  // namespace

void PaintBarView(const Song& song, DrawingSurface& surface, const GpiRect& update, int top,
                  int width, const FontAttributes& viewFont) {
  auto lock = song.Lock();
  const ViewFontScope font(surface, viewFont);
  SetCharBoxPixels(surface, 16, 16);
  const int noteTop = NoteTop(top);
  GpiRect area = update;
  // The update area is cut at the top of the note area, so the keyboard and the background are not
  // painted for the strip.
  area.top = std::min(area.top, noteTop);

  DrawKeyboard(song, surface, area, noteTop);
  DrawNoteAreaBackground(surface, area, noteTop);
  const Bar* bar = CursorBarOf(song);
  if (bar) {
    const float scale = BarScale(width, bar->length);
    DrawPitchLines(song, surface, area, noteTop, width);
    DrawBeatLines(*bar, surface, area, width);
    DrawNotes(song, *bar, surface, scale);
    DrawCursor(song, surface, scale);
    // The strip comes after notes and cursor to cover high rows that reach into it, and before the
    // lyrics, which its fill would wipe out.
    DrawLyricStrip(surface, noteTop, width);
    DrawLyrics(*bar, surface, scale, noteTop);
  } else {
    DrawLyricStrip(surface, noteTop, width);
  }
}

}  // namespace quavel
