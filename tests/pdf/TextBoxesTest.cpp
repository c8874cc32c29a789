// One measure of text: on a laid-out page with a title, track labels, lyrics and a page text,
// every text a surface draws is as wide as the layout's measure gives it (the font files'
// advances in the drawn character box), within a device unit, on the recording surface that
// measures through the font files and on the PDF pages. The syllables are checked against the
// very widths the layout spaced them by.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "drawing/ScoreGeometry.h"
#include "drawing/ScorePage.h"
#include "drawing/ScorePen.h"
#include "fonts/TextMeasure.h"
#include "layout/ScoreLayout.h"
#include "layout/TextWidths.h"
#include "model/SongFile.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfSurface.h"
#include "surface/RecordingSurface.h"
#include "tests/support/TextBoxNotes.h"

namespace quavel {
namespace {

constexpr int32_t PageWidth = 2480, PageHeight = 3508;  // A4 at 300 units per inch
constexpr float Scale = static_cast<float>(PageWidth) / 210.0f;

// The texts drawn on page 1 of the song through `surface`.
std::vector<DrawnText> DrawPageOne(Song& song, DrawingSurface& surface) {
  TextBoxNotes notes(surface);
  DrawScorePage(song, notes, GpiRect{0, 0, PageWidth, PageHeight},
                PrinterTarget(1, Scale, PageHeight));
  return notes.texts;
}

// Every text drawn in a text face is as wide as the layout's measure in its character box;
// returns how many syllables matched the widths the layout spaced them by.
size_t ExpectBoxesOfTheLayout(const Song& song, const std::vector<DrawnText>& texts) {
  // The syllables' boxes (0.6 × 0.7 of each staff's height) by width, with the staff height.
  std::map<Fixed, float> lyricBoxes;
  for (int s = 0; s < LayoutValuesOf(song).staffCount; ++s) {
    const float H = LayoutValuesOf(song).staffHeight[s];
    lyricBoxes[FixedFromFloat(0.6f * H * Scale)] = H;
  }
  const TextMeasure& textFont = ScoreTextMeasure(song.settings);
  size_t syllables = 0;
  for (const DrawnText& t : texts) {
    if (TextMeasure::FaceOfFont(t.font).family == MusicFamilyName) continue;  // music signs
    const double box = t.boxWidth / 65536.0;
    const double measured = TextMeasure::ForFont(t.font).Ems(t.text) * box;
    EXPECT_NEAR(t.width, measured, 1.0) << '"' << t.text << "\" in " << t.font.faceName;
    auto lyric = lyricBoxes.find(t.boxWidth);
    if (t.font.faceName == song.settings.textFace.ToUtf8() && lyric != lyricBoxes.end()) {
      // As wide as the layout made room for.
      EXPECT_NEAR(t.width, SyllableWidth(t.text.c_str(), lyric->second, textFont) * Scale, 1.0)
          << t.text;
      ++syllables;
    }
  }
  return syllables;
}

TEST(TextBoxes, EveryDrawnTextIsAsWideAsTheLayoutMeasuresIt) {
  Song song;
  ReadTextRichSong(song, QUAVEL_EXAMPLES);
  ASSERT_TRUE(BuildScoreLayout(song));

  RecordingSurface recorder([](const FontAttributes& font, std::string_view text) {
    return TextMeasure::ForFont(font).Ems(text);
  });
  const std::vector<DrawnText> recorded = DrawPageOne(song, recorder);

  pdf::PdfDocument document(595, 842);
  pdf::PdfSurface pdfPage(document, PageWidth, PageHeight, "");
  const std::vector<DrawnText> printed = DrawPageOne(song, pdfPage);

  for (const auto* texts : {&recorded, &printed}) {
    SCOPED_TRACE(texts == &recorded ? "recording surface" : "PDF page");
    // The title block, the labels, the page text and the syllables all reach the surface.
    for (const char* shown :
         {"Der Mond ist aufgegangen", "J. A. P. Schulz", "Langsam, mit Wärme «leise»"}) {
      EXPECT_TRUE(std::any_of(texts->begin(), texts->end(), [&](const DrawnText& t) {
        return t.text == shown;
      })) << shown;
    }
    EXPECT_GT(ExpectBoxesOfTheLayout(song, *texts), 20u);
  }
}

}  // namespace
}  // namespace quavel
