// Drawing in page millimetres: the few surface calls the score drawing makes, with every point
// mapped by `MapPoint` and every size scaled by k, the device units per millimetre.
#pragma once

#include <string_view>

#include "drawing/MusicGlyphs.h"
#include "drawing/ScoreGeometry.h"
#include "surface/DrawingSurface.h"

namespace quavel {

// Logical font ids of a score page.
inline constexpr int32_t MusicFontId = 53;
inline constexpr int32_t ScoreTextFontId = 54;
inline constexpr int32_t BoldItalicFontId = 55;

class ScorePen {
 public:
  ScorePen(DrawingSurface& surface, const ScoreSettings& settings, const LayoutValues& geometry,
           const ScoreTarget& target)
      : surface(surface), settings(settings), geometry(geometry), target(target), k(target.scale) {}

  GpiPoint Map(float x, float y) const { return MapPoint(target, x, y); }
  void Line(float x1, float y1, float x2, float y2);
  void FilledBox(float x1, float y1, float x2, float y2);
  void Text(float x, float y, std::string_view text) { surface.GpiCharStringAt(Map(x, y), text); }
  // A square character box of `mm` millimetres (size × k + 0.5 device units).
  void CharBox(float mm);
  void CharBox(float widthMm, float heightMm);
  // The music box of a staff of height `staffHeight`.
  void MusicBox(float staffHeight) { CharBox(staffHeight * MusicBoxPerStaffHeight); }
  // A filled circle of `radius` device units centred on a page point.
  void Dot(float x, float y, float radius);

  DrawingSurface& surface;
  const ScoreSettings& settings;
  const LayoutValues& geometry;  // the staves as drawn: a system's places and scaled sizes
  const ScoreTarget& target;
  const float k;
};

}  // namespace quavel
