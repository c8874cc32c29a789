// The default palette behind the system colour indices -2..15, as 24-bit RGB values.
#pragma once

#include <cstdint>

#include "surface/DrawingSurface.h"

namespace quavel {

constexpr uint32_t SystemColorRgb(int32_t index) {
  switch (index) {
    case ClrWhite:
    case ClrBackground:
      return 0xFFFFFF;
    case ClrBlue:
      return 0x0000FF;
    case ClrRed:
      return 0xFF0000;
    case ClrPink:
      return 0xFF00FF;
    case ClrGreen:
      return 0x00FF00;
    case ClrCyan:
      return 0x00FFFF;
    case ClrYellow:
      return 0xFFFF00;
    case ClrDarkGray:
      return 0x808080;
    case ClrDarkBlue:
      return 0x000080;
    case ClrDarkRed:
      return 0x800000;
    case ClrDarkPink:
      return 0x800080;
    case ClrDarkGreen:
      return 0x008000;
    case ClrDarkCyan:
      return 0x008080;
    case ClrBrown:
      return 0x808000;
    case ClrPaleGray:
      return 0xCCCCCC;
    default:  // black, neutral and unknown indices
      return 0x000000;
  }
}

}  // namespace quavel
