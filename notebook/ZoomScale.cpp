#include "notebook/ZoomScale.h"

#include <algorithm>

namespace quavel {

int ZoomPosition(double zoom) {
  const double position = (zoom - 0.5) / ZoomStep;
  // Compared before the cut: a zoom far outside the scale never overflows the int.
  if (!(position > 0.0)) return 0;
  if (position >= ZoomPositions - 1) return ZoomPositions - 1;
  return static_cast<int>(position);
}

float ZoomAt(int position) {
  return static_cast<float>(position * ZoomStep + 0.5);
}

float FitZoom(int clientPixels, float pageLength, float current) {
  if (clientPixels <= 0 || !(pageLength > 0.0f)) return current;
  return static_cast<float>(clientPixels / (pageLength * 1.2));
}

}  // namespace quavel
