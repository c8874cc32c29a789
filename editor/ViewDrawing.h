// Drawing steps the track view and the bar view share: the view font for the time of one paint,
// character boxes in whole pixels, and filled boxes, frames and lines in one colour. Coordinates
// are window pixels, y upwards; boxes include both corners.
#pragma once

#include <cstdint>

#include "surface/DrawingSurface.h"

namespace quavel {

// The logical font id both views draw their texts with.
inline constexpr int32_t ViewFontId = 56;

// Creates the view font from the window's font record and selects it in character mode 2; the
// destructor deletes it again, so every paint leaves the surface as it found it.
class ViewFontScope {
 public:
  ViewFontScope(DrawingSurface& surface, const FontAttributes& viewFont);
  ~ViewFontScope();
  ViewFontScope(const ViewFontScope&) = delete;
  ViewFontScope& operator=(const ViewFontScope&) = delete;

 private:
  DrawingSurface& surface_;
};

// A character box of `width` × `height` pixels.
void SetCharBoxPixels(DrawingSurface& surface, int width, int height);
// A box from `from` to `to` filled with `color`, its corners rounded by `round` × `round`.
void FillBox(DrawingSurface& surface, int32_t color, GpiPoint from, GpiPoint to, int round = 0);
// The outline of the box from `from` to `to` in `color`.
void FrameBox(DrawingSurface& surface, int32_t color, GpiPoint from, GpiPoint to);
// A line from `from` to `to` in `color`.
void DrawLine(DrawingSurface& surface, int32_t color, GpiPoint from, GpiPoint to);

}  // namespace quavel
