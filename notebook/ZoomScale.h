// The scale of the zoom page's slider: 100 positions from zoom 0.5 in steps of 11.5 / 101,
// and the zoom that fits a length of the page into the song window. Plain C++.
#pragma once

namespace quavel {

inline constexpr int ZoomPositions = 100;
inline constexpr double ZoomStep = 11.5 / 101.0;
inline constexpr float DefaultZoom = 3.2f;          // shown as 100 %
inline constexpr double ZoomPercentFactor = 31.25;  // percent = zoom × 31.25

// The slider position of a zoom factor, cut toward zero into 0..99.
int ZoomPosition(double zoom);
// The zoom factor of a slider position.
float ZoomAt(int position);
// The zoom at which `pageLength` mm (with a fifth to spare) fill `clientPixels`; `current`
// when either is not positive.
float FitZoom(int clientPixels, float pageLength, float current);

}  // namespace quavel
