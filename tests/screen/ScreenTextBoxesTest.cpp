// One measure of text on the screen: on a score page as the score view shows it, every text
// the screen surface draws (the title block, track labels, lyrics, dynamics, the tempo word,
// bar and page numbers, page texts) is as wide as the layout measures it, at 100 % and at
// 250 %: the text box the surface reports is the layout's width to the nearest device unit,
// and the glyphs are set by that advance (drawn twice in a row, a text's ink moves on by it).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drawing/ScorePage.h"
#include "fonts/TextMeasure.h"
#include "layout/ScoreLayout.h"
#include "layout/TextWidths.h"
#include "screen/MusicFont.h"
#include "screen/PainterSurface.h"
#include "tests/support/TextBoxNotes.h"

namespace quavel {
namespace {

// The score view of page 1 at `zoom` (device units per mm) with the sheet at the top left, as
// a window shows it; the texts it draws.
std::vector<DrawnText> DrawScreenPage(const Song& song, float zoom) {
  const int width = static_cast<int>(std::ceil(song.settings.pageWidth * zoom)) + 70;
  const int height = static_cast<int>(std::ceil(song.settings.pageHeight * zoom)) + 70;
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  PainterSurface surface(painter, height);
  TextBoxNotes notes(surface);
  ScoreTarget target;
  target.scale = zoom;
  target.clientTop = height;
  DrawScorePage(song, notes, GpiRect{0, 0, width, height}, target);
  return notes.texts;
}

// The horizontal centre of the ink of `text`, drawn in black on white with the font and the
// character box of `drawn`, from x = `left`.
double InkCentre(const DrawnText& drawn, const std::string& text, int left, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    PainterSurface surface(painter, height);
    surface.UseRgbColors();
    surface.GpiSetColor(0x000000);
    surface.GpiCreateLogFont(1, drawn.font);
    surface.GpiSetCharSet(1);
    surface.GpiSetCharMode(CmMode2);
    surface.GpiSetCharBox(drawn.boxWidth, drawn.boxHeight);
    surface.GpiCharStringAt({left, height / 2}, text);
  }
  double mass = 0.0, moment = 0.0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double ink = 255 - qGray(image.pixel(x, y));
      mass += ink;
      moment += ink * x;
    }
  }
  return mass > 0.0 ? moment / mass : 0.0;
}

// The advance the glyphs of the text are set by: the text twice in a row has its ink centre
// half an advance further right than the text once.
double DrawnAdvance(const DrawnText& drawn, double measured) {
  const double box = std::abs(drawn.boxHeight / 65536.0) + std::abs(drawn.boxWidth / 65536.0);
  const int left = static_cast<int>(box) + 2;
  const int width = static_cast<int>(2.0 * measured + 3.0 * box) + 4;
  const int height = static_cast<int>(3.0 * box) + 4;
  return 2.0 * (InkCentre(drawn, drawn.text + drawn.text, left, width, height) -
                InkCentre(drawn, drawn.text, left, width, height));
}

Fixed FixedFromDouble(double v) {
  return static_cast<Fixed>(std::lround(v * 65536.0));
}

// The texts of the page that must be drawn, with their kind; `titled`: on the page with the
// title block (else on the page without it, which shows its page number).
struct ShownText {
  const char* kind;
  const char* text;
  bool titled;
};
constexpr ShownText ShownTexts[] = {
    {"title", "Der Mond ist aufgegangen", true},
    {"subtitle", "Abendlied für Singstimme", true},
    {"composer", "J. A. P. Schulz", true},
    {"track label", "Gesang", true},
    {"syllable", "Bach,", true},
    {"syllable", "steigt", true},
    {"dynamic", "mf", true},
    {"tempo word", "Moderato", true},
    {"bar number", "1", true},
    {"page text", "Langsam, mit Wärme «leise»", true},
    {"page number", "1", false},
    {"track label", "Gesang", false},
};

TEST(ScreenTextBoxes, EveryTextIsDrawnAsWideAsTheLayoutMeasuresIt) {
  ASSERT_TRUE(LoadMusicFont());
  for (const bool titled : {true, false}) {
    Song song;
    ReadTextRichSong(song, QUAVEL_EXAMPLES);
    song.settings.showTitle = song.settings.showSubtitle = song.settings.showComposer = titled;
    ASSERT_TRUE(BuildScoreLayout(song));
    for (const float zoom : {3.2f, 8.0f}) {
      SCOPED_TRACE(testing::Message()
                   << (titled ? "titled" : "untitled") << " page at zoom " << zoom);
      const std::vector<DrawnText> texts = DrawScreenPage(song, zoom);
      for (const ShownText& shown : ShownTexts) {
        if (shown.titled != titled) continue;
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [&](const DrawnText& t) { return t.text == shown.text; }))
            << shown.kind << " \"" << shown.text << "\" is not drawn";
      }
      size_t checked = 0;
      for (const DrawnText& t : texts) {
        const TextMeasure& measure = TextMeasure::ForFont(t.font);
        if (TextMeasure::FaceOfFont(t.font).family == MusicFamilyName) continue;  // music signs
        const double measured =
            TextWidth(t.text, static_cast<float>(t.boxWidth / 65536.0), measure);
        // The layout's width to the nearest device unit (a hair more for its float sums).
        EXPECT_NEAR(t.width, measured, 0.501) << "text box of \"" << t.text << '"';
        EXPECT_NEAR(DrawnAdvance(t, measured), measured, 0.5) << "glyphs of \"" << t.text << '"';
        ++checked;
      }
      EXPECT_GT(checked, 20u);
    }
  }
}

// Characters the face lacks are measured, and drawn, from the system's fallback face; the
// screen sets them by those advances as well.
TEST(ScreenTextBoxes, CharactersTheFaceLacksComeFromTheFallbackFaceAsMeasured) {
  struct Case {
    const char* face;
    double box;
    const char* text;
  };
  for (const Case& c : {Case{"Times New Roman", 16.0, "⅓ ✓ ∴"}, Case{"Helvetica", 40.0, "Grüße ✓"},
                        Case{"Times New Roman Bold Italic", 25.6, "∴ Ende ⅓"}}) {
    SCOPED_TRACE(testing::Message() << c.face << " " << c.box << " \"" << c.text << '"');
    const DrawnText drawn{c.text, {c.face, 0}, FixedFromDouble(c.box), FixedFromDouble(c.box), 0};
    const double measured = TextMeasure::ForFont(drawn.font).Ems(c.text) * c.box;
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    PainterSurface surface(painter, 10);
    surface.GpiCreateLogFont(1, drawn.font);
    surface.GpiSetCharSet(1);
    surface.GpiSetCharBox(drawn.boxWidth, drawn.boxHeight);
    EXPECT_NEAR(surface.GpiQueryTextBox(c.text)[TxtboxConcat].x, measured, 0.501);
    EXPECT_NEAR(DrawnAdvance(drawn, measured), measured, 0.5);
  }
}

}  // namespace
}  // namespace quavel
