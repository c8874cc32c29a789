// What the text-box tests of the PDF pages and the screen share: a surface that passes every
// call on to another and notes each text drawn with the font, the character box and the text
// box that surface gives it; and an example song whose page shows each kind of score text.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/SongFile.h"
#include "surface/DrawingSurface.h"

namespace quavel {

struct DrawnText {
  std::string text;
  FontAttributes font;
  Fixed boxWidth = 0, boxHeight = 0;
  int32_t width = 0;  // the surface's text box
};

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

// The example song "Abendlied.mus" of `examplesFolder` with its title block, named tracks with
// labels, its lyrics and a page text.
inline void ReadTextRichSong(Song& song, const std::string& examplesFolder) {
  ASSERT_TRUE(ReadSongFile(song, examplesFolder + "/Abendlied.mus").ok);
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

}  // namespace quavel
