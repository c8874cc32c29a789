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

#include "fonts/TextMeasure.h"
#include "model/SongFile.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfSurface.h"
#include "score/ScoreGeometry.h"
#include "score/ScoreLayout.h"
#include "score/ScorePage.h"
#include "score/ScorePen.h"
#include "score/TextWidths.h"
#include "surface/RecordingSurface.h"

namespace quavel {
namespace {

constexpr int32_t PageWidth = 2480, PageHeight = 3508;  // A4 at 300 units per inch
constexpr float Scale = static_cast<float>(PageWidth) / 210.0f;

struct DrawnText {
  std::string text;
  FontAttributes font;
  Fixed boxWidth = 0, boxHeight = 0;
  int32_t width = 0;  // the surface's text box
};

// Passes every call on to a surface and notes each text drawn with the box that surface gives
// it in the font and character box in force.
class TextBoxNotes final : public DrawingSurface {
 public:
  explicit TextBoxNotes(DrawingSurface& inner) : inner_(inner) {}
  std::vector<DrawnText> texts;

  void GpiCreateLogColorTable(int32_t o, int32_t f, int32_t s,
                              std::span<const int32_t> t) override {
    inner_.GpiCreateLogColorTable(o, f, s, t);
  }
  void GpiSetColor(int32_t c) override { inner_.GpiSetColor(c); }
  void GpiMove(GpiPoint p) override { inner_.GpiMove(p); }
  void GpiLine(GpiPoint p) override { inner_.GpiLine(p); }
  void GpiPolyLine(std::span<const GpiPoint> p) override { inner_.GpiPolyLine(p); }
  void GpiBox(int32_t c, GpiPoint p, int32_t w, int32_t h) override { inner_.GpiBox(c, p, w, h); }
  void GpiFullArc(int32_t c, Fixed r) override { inner_.GpiFullArc(c, r); }
  void GpiBeginPath(int32_t p) override { inner_.GpiBeginPath(p); }
  void GpiEndPath() override { inner_.GpiEndPath(); }
  void GpiCloseFigure() override { inner_.GpiCloseFigure(); }
  void GpiPolySpline(std::span<const GpiPoint> p) override { inner_.GpiPolySpline(p); }
  void GpiFillPath(int32_t p, int32_t o) override { inner_.GpiFillPath(p, o); }
  bool GpiCreateLogFont(int32_t id, const FontAttributes& a) override {
    fonts_[id] = a;
    return inner_.GpiCreateLogFont(id, a);
  }
  void GpiSetCharSet(int32_t id) override {
    charSet_ = id;
    inner_.GpiSetCharSet(id);
  }
  void GpiSetCharMode(int32_t m) override { inner_.GpiSetCharMode(m); }
  void GpiSetCharBox(Fixed w, Fixed h) override {
    boxWidth_ = w;
    boxHeight_ = h;
    inner_.GpiSetCharBox(w, h);
  }
  void GpiDeleteSetId(int32_t id) override { inner_.GpiDeleteSetId(id); }
  void GpiCharStringAt(GpiPoint p, std::string_view text) override {
    const FontAttributes font = fonts_.count(charSet_) ? fonts_[charSet_] : FontAttributes{};
    texts.push_back({std::string(text), font, boxWidth_, boxHeight_,
                     inner_.GpiQueryTextBox(text)[TxtboxTopRight].x});
    inner_.GpiCharStringAt(p, text);
  }
  TextBox GpiQueryTextBox(std::string_view text) override { return inner_.GpiQueryTextBox(text); }
  void GpiBitBlt(const GpiBitmap& b, GpiRect r) override { inner_.GpiBitBlt(b, r); }

 private:
  DrawingSurface& inner_;
  std::map<int32_t, FontAttributes> fonts_;
  int32_t charSet_ = 0;
  Fixed boxWidth_ = 0, boxHeight_ = 0;
};

// An example song with its title block, named tracks with labels, its lyrics and a page text.
void ReadTextRichSong(Song& song) {
  ASSERT_TRUE(ReadSongFile(song, std::string(QUAVEL_EXAMPLES) + "/Abendlied.mus").ok);
  ScoreSettings& s = song.settings;
  s.title = Cp850String::FromUtf8("Der Mond ist aufgegangen");
  s.subtitle = Cp850String::FromUtf8("Abendlied für Singstimme");
  s.composer = Cp850String::FromUtf8("J. A. P. Schulz");
  s.showTitle = s.showSubtitle = s.showComposer = 1;
  s.showLyrics = 1;
  for (Track& track : song.tracks) {
    if (track.name.empty()) track.name = Cp850String::FromUtf8("Stimme");
    track.showLabel = 1;
  }
  PageText& text = song.pageTexts.AddPageText(1, 20.0f, 280.0f);
  text.text = Cp850String::FromUtf8("Langsam, mit Wärme «leise»");
}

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
  ReadTextRichSong(song);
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
