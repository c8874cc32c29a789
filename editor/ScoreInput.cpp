/*
 * Turns keys and mouse input in score mode into page turns, scrolling and edits of the page texts.
 * HoverPageTexts marks the text under the pointer as active, and ScoreModeKey then sends keys to
 * that text instead of the page. A drag runs from BeginTextDrag through TrackTextDrag to
 * EndTextDrag, and song.dragStart holds NoDrag in between drags. ScoreModeButton1, BeginTextDrag
 * and EndTextDrag call routines that lock the song again, so the lock must allow nesting on one
 * thread.
 */
#include "editor/ScoreInput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "drawing/ScoreGeometry.h"
#include "editor/EditModes.h"
#include "layout/TextWidths.h"

namespace quavel {
namespace {

// Stored and compared as the same constant, so the exact float comparison is reliable.
constexpr float NoDrag = -333.0f;

bool DragUnderWay(const Song& song) {
  return song.dragStart[0] != NoDrag && song.dragStart[1] != NoDrag;
}

// The code page 850 byte of a typed character, or 0 when the code page has none for it.
unsigned char Cp850ByteOf(char32_t character) {
  // Searches the table backwards, from character to byte. Starting at 32 keeps control codes out,
  // which leaves 0 free to mean no match.
  for (int byte = 32; byte <= 254; ++byte) {
    if (Cp850ToCodePoint(static_cast<unsigned char>(byte)) == character)
      return static_cast<unsigned char>(byte);
  }
  return 0;
}

}  // namespace

GpiRect PageTextBox(const Song& song, const PageText& text, int clientTop, float dx, float dy) {
  // Page y grows downwards and window y upwards, so text.y gives the bottom edge and text.y - 4
  // the top. A width of -1 is taken as 800, and 3 pixels are added on each side.
  const ScoreTarget target = ScreenTarget(song, clientTop);
  const float width = text.width == -1.0f ? 800.0f : text.width;
  const GpiPoint a = MapPoint(target, text.x + dx, text.y + dy);
  const GpiPoint b = MapPoint(target, text.x + dx + width, text.y + dy - 4.0f);
  return {a.x - 3, a.y - 3, b.x + 3, b.y + 3};
}

void ScoreModeKey(Song& song, EditorWindow& window, const KeyInput& key) {
  auto lock = song.Lock();
  ScoreSettings& settings = song.settings;
  // An active text takes every key, Esc and the page keys included, so "t" typed into it does not
  // arm another insertion.
  if (PageText* text = song.pageTexts.ActivePageText(settings.currentPage)) {
    EditPageText(*text, song, window, key);
    return;
  }
  if (key.character == U't') {
    song.textInsertArmed = 1;
    window.UpdatePointer();
  }
  // The page distance of 20 pixels: at zoom 4 it is 5 mm. The origin must move by just what
  // ScrollContents shifts, and before it, or the uncovered strip would not join the rest.
  const float step = 20.0f / settings.zoom;
  const bool ctrl = key.flags & KcCtrl;
  switch (key.virtualKey) {
    case VkEsc:
      SetEditMode(song, window, TrackMode);
      break;
    case VkPageUp:
      if (settings.currentPage > 1) {
        settings.currentPage = ctrl ? 1 : settings.currentPage - 1;
        window.InvalidateAll();
      }
      break;
    case VkPageDown:
      if (const int pages = LayoutValuesOf(song).pageCount; settings.currentPage < pages) {
        settings.currentPage = ctrl ? pages : settings.currentPage + 1;
        window.InvalidateAll();
      }
      break;
    case VkLeft:
      settings.viewOriginX -= step;
      window.ScrollContents(20, 0);
      break;
    case VkRight:
      settings.viewOriginX += step;
      window.ScrollContents(-20, 0);
      break;
    case VkUp:
      settings.viewOriginY -= step;
      window.ScrollContents(0, -20);
      break;
    case VkDown:
      settings.viewOriginY += step;
      window.ScrollContents(0, 20);
      break;
    default:
      break;
  }
  window.UpdateStatus();
}

void ScoreModeButton1(Song& song, EditorWindow& window, int x, int y) {
  auto lock = song.Lock();
  const PagePoint p = WindowToPage(song, x, y, window.Top());
  // Disarmed first, so each "t" places one text; the click does nothing else.
  if (song.textInsertArmed) {
    song.textInsertArmed = 0;
    PageText& text = song.pageTexts.AddPageText(song.settings.currentPage, p.x, p.y);
    // Measured at once, because the hit test in HoverPageTexts uses the width as it stands and can
    // never match -1.
    text.width = PageTextWidth(song.settings, text.text);
    window.Invalidate(PageTextBox(song, text, window.Top()));
    return;
  }
  HoverPageTexts(song, window, p);
}

void HoverPageTexts(Song& song, EditorWindow& window, PagePoint p) {
  auto lock = song.Lock();
  TextPage* page = song.pageTexts.FindTextPage(song.settings.currentPage);
  if (!page) return;
  for (PageText& text : page->texts) {
    const bool inside =
        p.x >= text.x && p.x <= text.x + text.width && p.y >= text.y - 4.0f && p.y <= text.y;
    // Only texts whose state flips are repainted. A text at (50, 100) with width 30 is hit from x
    // 50 to 80 and y 96 to 100, edges included.
    if (inside == (text.active != 0)) continue;
    text.active = inside ? 1 : 0;
    window.Invalidate(PageTextBox(song, text, window.Top()));
  }
}

// The caller holds the song's lock. The caret is a byte index from 0 to the length, and since each
// character is one byte, a step of one is always a whole character.
void EditPageText(PageText& text, Song& song, EditorWindow& window, const KeyInput& key) {
  std::string& bytes = text.text.storedBytes();
  const int length = static_cast<int>(bytes.size());
  text.caret = static_cast<int16_t>(std::clamp<int>(text.caret, 0, length));
  switch (key.virtualKey) {
    case VkBackspace:
      if (text.caret > 0) {
        bytes.erase(static_cast<size_t>(text.caret - 1), 1);
        --text.caret;
      }
      break;
    case VkLeft:
      if (text.caret > 0) --text.caret;
      break;
    case VkRight:
      if (text.caret < length) ++text.caret;
      break;
    case VkDelete:
      if (text.caret < length) {
        bytes.erase(static_cast<size_t>(text.caret), 1);
      }
      break;
    default:
      if (key.character >= 32 && key.virtualKey == VkNone) {
        const unsigned char byte = Cp850ByteOf(key.character);
        // The caret is an int16_t, so a text may grow to 32767 bytes and no further, or the caret
        // could not reach its end.
        if (byte == 0 || length >= INT16_MAX) {
          window.Beep(440, 100);
          return;
        }
        bytes.insert(bytes.begin() + text.caret, static_cast<char>(byte));
        ++text.caret;
      }
      break;
  }
  // An edited text is measured again, for the mouse to find it.
  if (bytes.size() != static_cast<size_t>(length))
    text.width = PageTextWidth(song.settings, text.text);
  // A grown text is repainted whole.
  PageText grown = text;
  // Only the copy is widened: the extra 4 mm enlarge the repainted box, not the width the mouse is
  // tested against. Caret moves come through here too.
  grown.width = text.width + 4.0f;
  window.Invalidate(PageTextBox(song, grown, window.Top()));
}

bool BeginTextDrag(Song& song, EditorWindow& window, int x, int y) {
  auto lock = song.Lock();
  if (song.editMode != ScoreMode) return false;
  const PagePoint p = WindowToPage(song, x, y, window.Top());
  if (!song.pageTexts.FindPageText(song.settings.currentPage, p.x, p.y)) return false;
  // Makes the text under the pointer active, because TrackTextDrag and EndTextDrag look up the
  // dragged text by that mark.
  HoverPageTexts(song, window, p);
  song.dragStart[0] = p.x;
  song.dragStart[1] = p.y;
  return true;
}

void TrackTextDrag(Song& song, EditorWindow& window, int x, int y) {
  // Mouse moves come all the time: without a drag they must not wait for a layout run that
  // holds the song (the mode and the drag are only ever changed on this thread).
  if (song.editMode != ScoreMode || song.dragStart[0] == NoDrag) return;
  auto lock = song.Lock();
  const PageText* text = song.pageTexts.ActivePageText(song.settings.currentPage);
  if (!text) return;
  const PagePoint p = WindowToPage(song, x, y, window.Top());
  // The text keeps its place until EndTextDrag, so both its box there and the shifted one are
  // repainted. A drag from (50, 100) to (60, 95) shifts the second by 10 and -5.
  window.Invalidate(PageTextBox(song, *text, window.Top()));
  window.Invalidate(
      PageTextBox(song, *text, window.Top(), p.x - song.dragStart[0], p.y - song.dragStart[1]));
}

void EndTextDrag(Song& song, EditorWindow& window, int x, int y) {
  auto lock = song.Lock();
  if (DragUnderWay(song)) {
    const PagePoint end = WindowToPage(song, x, y, window.Top());
    song.dragEnd[0] = end.x;
    song.dragEnd[1] = end.y;
    const float dx = end.x - song.dragStart[0], dy = end.y - song.dragStart[1];
    PageText* text = song.pageTexts.ActivePageText(song.settings.currentPage);
    // The distance in millimetres times zoom gives pixels, so a slight shake of the hand moves
    // nothing. At zoom 2, 3 mm make 6 pixels and move the text; 2 mm make 4 and do not.
    if (text && std::sqrt(dx * dx + dy * dy) * song.settings.zoom > 5.0f) {
      window.Invalidate(PageTextBox(song, *text, window.Top()));
      text->x += dx;
      text->y += dy;
      window.Invalidate(PageTextBox(song, *text, window.Top()));
    }
  }
  // Runs whether or not the text moved, so later mouse moves find no drag.
  CancelTextDrag(song);
}

void CancelTextDrag(Song& song) {
  auto lock = song.Lock();
  song.dragStart[0] = NoDrag;
  song.dragStart[1] = NoDrag;
}

}  // namespace quavel
