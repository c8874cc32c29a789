#include "editor/BarView.h"

namespace quavel {
void PaintBarView(const Song&, DrawingSurface&, const GpiRect&, int, int, const FontAttributes&) {}
}  // namespace quavel
