#include "installer/BackgroundPaint.h"

#include <array>
#include <cmath>

namespace quavel {

namespace {

constexpr int kBands = 64;

}  // namespace

void PaintBackground(DrawingSurface& surface, int width, int height, const std::string& progTitle) {
  // Entry i is blue 4 × i: black at the bottom band, blue at the top one.
  std::array<int32_t, kBands> table{};
  for (int i = 0; i < kBands; ++i) table[i] = 4 * i;
  surface.GpiCreateLogColorTable(LcolReset, LcolfConsecRgb, 0, table);

  // Neighbouring bands overlap by a pixel, so that no gap shows between them.
  const double band = height / static_cast<double>(kBands);
  for (int i = 0; i < kBands; ++i) {
    const double bottom = std::trunc(i * band);
    surface.GpiSetColor(i);
    surface.GpiMove({0, static_cast<int32_t>(bottom)});
    surface.GpiBox(DroFill, {width, static_cast<int32_t>(std::trunc(band + 1.0 + bottom))});
  }

  // Without the banner face the default font draws the banner.
  if (surface.GpiCreateLogFont(kBannerFont, {"Helvetica Bold Italic", 0})) {
    surface.GpiSetCharSet(kBannerFont);
  } else {
    surface.GpiDeleteSetId(kBannerFont);
    surface.GpiSetCharSet(0);
  }
  surface.GpiSetCharMode(CmMode2);

  // The dark copy, offset down and right, is the shadow of the white one.
  surface.GpiSetCharBox(MakeFixed(60), MakeFixed(60));
  surface.GpiSetColor(15);
  surface.GpiCharStringAt({25, height - 55}, progTitle);
  surface.GpiSetColor(ClrWhite);
  surface.GpiCharStringAt({20, height - 50}, progTitle);

  surface.GpiSetCharBox(MakeFixed(40), MakeFixed(40));
  surface.GpiSetColor(ClrBlack);
  surface.GpiCharStringAt({25, 50}, "Tallgrass Software Development");
  surface.GpiSetColor(ClrWhite);
  surface.GpiCharStringAt({20, 55}, "Tallgrass Software Development");
}

}  // namespace quavel
