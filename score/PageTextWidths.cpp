/*
 * Measures the page texts still marked unmeasured and stores device width divided by the scale,
 * under the song's lock, with a font made and deleted within the call.
 */
#include "score/PageTextWidths.h"

#include "score/ScorePage.h"
#include "score/ScorePen.h"

namespace quavel {

void MeasurePageTexts(Song& song, DrawingSurface& surface, const ScoreTarget& target) {
  auto lock = song.Lock();
  TextPage* texts = song.pageTexts.FindTextPage(target.page);
  if (!texts || !(target.scale > 0.0f)) return;
  ScorePen pen(surface, song.settings, target);
  surface.GpiCreateLogFont(ScoreTextFontId, ScoreTextFont(song));
  surface.GpiSetCharSet(ScoreTextFontId);
  surface.GpiSetCharMode(CmMode2);
  // Same font, mode and size as in DrawPageTexts; otherwise the stored width would not match the
  // drawn text.
  pen.CharBox(PageTextSize);
  for (PageText& text : texts->texts) {
    if (text.width != -1.0f) continue;
    const int32_t w = surface.GpiQueryTextBox(text.text.ToUtf8())[TxtboxTopRight].x;
    // In millimetres, whatever device measured it.
    text.width = static_cast<float>(w) / target.scale;
  }
  surface.GpiSetCharSet(0);
  surface.GpiDeleteSetId(ScoreTextFontId);
}

}  // namespace quavel
