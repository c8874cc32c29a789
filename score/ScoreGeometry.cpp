/*
 * Turns page points, lengths and colours into the integers the drawing surface takes; page y runs
 * down and device y runs up, so MapPoint subtracts y from the top.
 */
#include "score/ScoreGeometry.h"

#include <algorithm>
#include <cmath>

namespace quavel {

namespace {

// The largest float below 2^31, the most a 16.16 size can hold.
constexpr float kFixedLimit = 2147483520.0f;

int32_t Saturate(float v, float limit) {
  // NaN passes through clamp, and casting it or a value outside int32_t is undefined.
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -limit, limit));
}

}  // namespace

int32_t DeviceUnits(float v) {
  return Saturate(v, DeviceLimit);
}

float ScaleOf(const ScoreSettings& settings, const ScoreTarget& target) {
  return target.printing ? settings.deviceScale : settings.zoom;
}

GpiPoint MapPoint(const ScoreSettings& settings, const ScoreTarget& target, float x, float y) {
  if (target.printing) {
    const float k = settings.deviceScale;
    return {DeviceUnits(x * k + 0.5f),
            DeviceUnits(static_cast<float>(target.printPageTop) - k * y + 0.5f)};
  }
  const float z = settings.zoom;
  // The view origin lands about 30 units from the left and the top of the client area.
  return {
      DeviceUnits(z * (x - settings.viewOriginX) + 30.5f),
      DeviceUnits(static_cast<float>(target.clientTop) - (z * (y - settings.viewOriginY) + 30.5f))};
}

Fixed FixedFromFloat(float v) {
  return Saturate(v * 65536.0f, kFixedLimit);
}

int32_t ColorOf(StoredColor color) {
  // Red is the high byte: pure red 255 gives 16711680.
  return color.blue + 256 * color.green + 65536 * color.red;
}

}  // namespace quavel
