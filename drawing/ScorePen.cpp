/*
 * Each shape moves the surface's current position to its first mapped point and draws from there,
 * so the position it leaves behind depends on the last shape and must not be relied on.
 */
#include "drawing/ScorePen.h"

namespace quavel {

void ScorePen::Line(float x1, float y1, float x2, float y2) {
  surface.GpiMove(Map(x1, y1));
  surface.GpiLine(Map(x2, y2));
}

void ScorePen::FilledBox(float x1, float y1, float x2, float y2) {
  surface.GpiMove(Map(x1, y1));
  surface.GpiBox(DroFill, Map(x2, y2), 0, 0);
}

void ScorePen::CharBox(float mm) {
  CharBox(mm, mm);
}

void ScorePen::CharBox(float widthMm, float heightMm) {
  surface.GpiSetCharBox(FixedFromFloat(widthMm * k + 0.5f), FixedFromFloat(heightMm * k + 0.5f));
}

void ScorePen::Dot(float x, float y, float radius) {
  surface.GpiMove(Map(x, y));
  surface.GpiFullArc(DroFill, FixedFromFloat(radius));
}

}  // namespace quavel
