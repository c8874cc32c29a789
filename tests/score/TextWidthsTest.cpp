// The widths the layout measures syllables with against the fonts the screen draws with: every
// syllable within 3 % of what Qt's font engine measures in the same character box.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>

#include "layout/TextWidths.h"
#include "screen/PainterSurface.h"

namespace quavel {
namespace {

TEST(TextWidths, TheTableMatchesTheDrawnFonts) {
  QImage image(100, 100, QImage::Format_ARGB32);
  QPainter painter(&image);
  PainterSurface surface(painter, 100);
  // The lyric box of a 5.5 mm staff at 10 device units per mm: 0.6 H wide, 0.7 H high.
  const float width = 33.0f * 8.0f, height = 38.5f * 8.0f;
  const char* syllables[] = {"Der",      "Mond,", "sprossen,", "wunderbar,", "ja.", "Frühlings-",
                             "schließ-", "Wäl-",  "KIN-",      "mmm",        "il",  "1234"};
  for (const char* face : {"Times New Roman", "Tms Rmn", "Helvetica"}) {
    SCOPED_TRACE(face);
    const TextMeasure& measure = TextMeasure::ForFaceName(face);
    surface.GpiCreateLogFont(54, {face, 0});
    surface.GpiSetCharSet(54);
    surface.GpiSetCharMode(CmMode2);
    surface.GpiSetCharBox(static_cast<Fixed>(width * 65536.0f),
                          static_cast<Fixed>(height * 65536.0f));
    for (const char* text : syllables) {
      const float drawn = static_cast<float>(surface.GpiQueryTextBox(text)[TxtboxTopRight].x);
      EXPECT_NEAR(TextWidth(text, width, measure), drawn, 0.03f * drawn) << text;
    }
    surface.GpiSetCharSet(0);
    surface.GpiDeleteSetId(54);
  }
}

}  // namespace
}  // namespace quavel
