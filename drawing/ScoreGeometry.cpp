/*
 * Builds the screen or printer view of a page and maps page millimetres through it to device
 * integers. Sizes and coordinates both pass through Saturate on their way from float to integer.
 */
#include "drawing/ScoreGeometry.h"

#include <algorithm>
#include <cmath>

namespace quavel {

namespace {

// The largest float below 2^31, the most a 16.16 size can hold.
constexpr float kFixedLimit = 2147483520.0f;

int32_t Saturate(float v, float limit) {
  // std::clamp hands NaN through, and casting NaN to an integer is undefined, so it is caught
  // first.
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -limit, limit));
}

}  // namespace

int32_t DeviceUnits(float v) {
  return Saturate(v, DeviceLimit);
}

ScoreTarget ScreenTarget(const Song& song, int32_t clientTop) {
  // Held so that page, zoom and scroll position belong together.
  auto lock = song.Lock();
  ScoreTarget target;
  target.page = song.settings.currentPage;
  target.scale = song.settings.zoom;
  target.originX = song.settings.viewOriginX;
  target.originY = song.settings.viewOriginY;
  target.clientTop = clientTop;
  return target;
}

ScoreTarget PrinterTarget(int32_t page, float deviceScale, int32_t pageTop) {
  ScoreTarget target;
  target.printing = true;
  target.page = page;
  target.scale = deviceScale;
  target.printPageTop = pageTop;
  return target;
}

GpiPoint MapPoint(const ScoreTarget& target, float x, float y) {
  const float k = target.scale;
  if (target.printing) {
    return {DeviceUnits(x * k + 0.5f),
            DeviceUnits(static_cast<float>(target.printPageTop) - k * y + 0.5f)};
  }
  // Subtracting from clientTop turns y upwards: scale 2, origin 0, clientTop 500 and y 10 give 500
  // - 50.5 = 449.5, so 449.
  return {DeviceUnits(k * (x - target.originX) + 30.5f),
          DeviceUnits(static_cast<float>(target.clientTop) - (k * (y - target.originY) + 30.5f))};
}

Fixed FixedFromFloat(float v) {
  return Saturate(v * 65536.0f, kFixedLimit);
}

int32_t ColorOf(StoredColor color) {
  return color.blue + 256 * color.green + 65536 * color.red;
}

}  // namespace quavel
