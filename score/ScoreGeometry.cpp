#include "ScoreGeometry.h"

namespace quavel {

float ScaleOf(const ScoreSettings& settings, const ScoreTarget& target) {
  return target.printing ? settings.deviceScale : settings.zoom;
}

GpiPoint MapPoint(const ScoreSettings& settings, const ScoreTarget& target, float x, float y) {
  if (target.printing) {
    const float k = settings.deviceScale;
    return {static_cast<int32_t>(x * k + 0.5f),
            static_cast<int32_t>(static_cast<float>(target.printPageTop) - k * y + 0.5f)};
  }
  const float z = settings.zoom;
  return {static_cast<int32_t>(z * (x - settings.viewOriginX) + 30.5f),
          static_cast<int32_t>(static_cast<float>(target.clientTop) -
                               (z * (y - settings.viewOriginY) + 30.5f))};
}

Fixed FixedFromFloat(float v) {
  return static_cast<Fixed>(v * 65536.0f);
}

int32_t ColorOf(StoredColor color) {
  return color.blue + 256 * color.green + 65536 * color.red;
}

}  // namespace quavel
