#include "editor/TrackView.h"

namespace quavel {
void PaintTrackView(const Song&, DrawingSurface&, const GpiRect&, int, int, const FontAttributes&) {}
}  // namespace quavel
