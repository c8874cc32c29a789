// Page millimetres to device units, and the other small conversions every score drawing uses.
// Page points have their origin at the top left of the sheet with y downwards; device points
// are integers with y upwards.
#pragma once

#include <cstdint>

#include "base/EventSem.h"
#include "model/Song.h"
#include "surface/DrawingSurface.h"

namespace quavel {

// The song window's caret, which the page drawing places in the page text being edited.
class PageTextCaret {
 public:
  virtual ~PageTextCaret() = default;
  virtual void DestroyCaret() = 0;
  // A flashing caret with its lower left corner at `point`, shown at once.
  virtual void CreateCaret(GpiPoint point, int32_t width, int32_t height) = 0;
};

// Where a page goes and how it is seen: the score view on screen or a printer (or PDF) page.
// The window, the print job and the converter each make their own; the drawing reads the page,
// scale and scroll position from here, never from the song, so a print job and a window can
// draw the same song at the same time without changing what the other shows.
struct ScoreTarget {
  bool printing = false;
  int32_t page = 1;      // the page to draw, from 1
  float scale = 3.2f;    // device units per millimetre: the zoom or the printer's scale
  float originX = 0.0f;  // screen: the page point (mm) at the view's top left corner
  float originY = 0.0f;
  int32_t clientTop = 0;           // screen: top of the score view's window rectangle
  int32_t printPageTop = 0;        // printing: top of the printer page rectangle
  PageTextCaret* caret = nullptr;  // screen: the song window's caret, when it has one
  EventSem* layoutDone = nullptr;  // when given, the drawing waits for it (a layout run's end)
};

// The score view as the song's window shows it: the song's shown page, zoom and scroll
// position, with the top of the view at `clientTop`.
ScoreTarget ScreenTarget(const Song& song, int32_t clientTop);
// A printer page of `deviceScale` device units per millimetre whose top row is `pageTop`.
ScoreTarget PrinterTarget(int32_t page, float deviceScale, int32_t pageTop);

// Device values of a damaged song (huge sizes, NaN zoom) are held within ±2^28, far enough
// inside int32 that the small sums the drawing makes on device points cannot overflow.
inline constexpr float DeviceLimit = 268435456.0f;
// trunc(v) held within ±DeviceLimit; NaN gives 0.
int32_t DeviceUnits(float v);

// The device point of a page point (x, y) in millimetres, each coordinate made with
// DeviceUnits.
GpiPoint MapPoint(const ScoreTarget& target, float x, float y);

// trunc(v × 65536): a device size as a 16.16 character box or radius. Like MapPoint it saturates
// instead of overflowing (NaN gives 0), for the sizes of damaged songs.
Fixed FixedFromFloat(float v);

// The RGB value of a stored colour: blue + 256 × green + 65536 × red.
int32_t ColorOf(StoredColor color);

}  // namespace quavel
