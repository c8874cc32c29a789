/*
 * Draws lines and boxes by setting the colour, moving to one corner and drawing to the other; the
 * colour stays set for whatever is drawn next.
 */
#include "editor/ViewDrawing.h"

namespace quavel {

ViewFontScope::ViewFontScope(DrawingSurface& surface, const FontAttributes& viewFont)
    : surface_(surface) {
  surface_.GpiCreateLogFont(ViewFontId, viewFont);
  surface_.GpiSetCharSet(ViewFontId);
  surface_.GpiSetCharMode(CmMode2);
}

ViewFontScope::~ViewFontScope() {
  // Character set 0 is selected first, so the view font is no longer in use when its id is
  // deleted.
  surface_.GpiSetCharSet(0);
  surface_.GpiDeleteSetId(ViewFontId);
}

void SetCharBoxPixels(DrawingSurface& surface, int width, int height) {
  surface.GpiSetCharBox(MakeFixed(width), MakeFixed(height));
}

void FillBox(DrawingSurface& surface, int32_t color, GpiPoint from, GpiPoint to, int round) {
  surface.GpiSetColor(color);
  surface.GpiMove(from);
  surface.GpiBox(DroFill, to, round, round);
}

void FrameBox(DrawingSurface& surface, int32_t color, GpiPoint from, GpiPoint to) {
  surface.GpiSetColor(color);
  surface.GpiMove(from);
  surface.GpiBox(DroOutline, to);
}

void DrawLine(DrawingSurface& surface, int32_t color, GpiPoint from, GpiPoint to) {
  surface.GpiSetColor(color);
  surface.GpiMove(from);
  surface.GpiLine(to);
}

}  // namespace quavel
