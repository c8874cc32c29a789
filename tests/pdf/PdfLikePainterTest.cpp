// The PDF surface draws what the painter surface draws on a PDF page: texts measure alike, so
// the layout lands in the same places, and pages rendered by a PDF renderer show the same
// pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "base/AtomicFile.h"
#include "base/Codepage850.h"
#include "drawing/ScoreGeometry.h"
#include "drawing/ScorePage.h"
#include "fonts/FontFiles.h"
#include "fonts/SfntFont.h"
#include "layout/ScoreLayout.h"
#include "midi/MidiFileReader.h"
#include "model/EditorUi.h"
#include "model/SongFile.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfSurface.h"
#include "screen/MusicFont.h"
#include "screen/PainterSurface.h"
#include "tests/support/MissingTool.h"

namespace quavel {
namespace {

const std::string MusicFont = std::string(QUAVEL_DATA_DIR) + "/fonts/QuavelClassic.otf";
constexpr int PageWidth = 2479, PageHeight = 3508;  // A4 in whole points at 300 dpi

using Draw = std::function<void(DrawingSurface&, int page)>;

// The page as the painter surface draws it on Qt's PDF writer.
void WritePainterPdf(const QString& path, int pages, const Draw& draw) {
  QPdfWriter writer(path);
  writer.setResolution(300);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  ASSERT_EQ(writer.width(), PageWidth);
  ASSERT_EQ(writer.height(), PageHeight);
  QPainter painter(&writer);
  PainterSurface surface(painter, writer.height());
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) writer.newPage();
    draw(surface, page);
    surface.Flush();
  }
}

void WriteOwnPdf(const std::string& path, int pages, const Draw& draw) {
  pdf::PdfDocument document(595, 842);
  pdf::PdfSurface surface(document, PageWidth, PageHeight, MusicFont);
  for (int page = 1; page <= pages; ++page) {
    draw(surface, page);
    surface.EndPage();
  }
  ASSERT_TRUE(WriteFileAtomically(path, document.Finish("Probe", "Quavel"), nullptr));
}

// One page rendered by poppler at 100 dpi in grey.
QImage Render(const QString& pdf, int page) {
  QProcess render;
  const QString out = pdf + "-" + QString::number(page);
  render.start("pdftoppm", {"-r", "100", "-gray", "-f", QString::number(page), "-l",
                            QString::number(page), "-singlefile", pdf, out});
  if (!render.waitForFinished() || render.exitCode() != 0) return {};
  return QImage(out + ".pgm");
}

struct Mismatch {
  int ink = 0;     // dark pixels of the first picture
  int astray = 0;  // dark pixels of either with nothing dark within a pixel in the other
};

// Dark pixels of one picture that the other does not have within one pixel: the renderer
// smooths edges a little differently for different outlines of the same glyph, but a shape
// drawn elsewhere or missing shows up whole.
Mismatch Compare(const QImage& a, const QImage& b) {
  Mismatch m;
  if (a.size() != b.size()) return {1, 1};
  auto darkNear = [](const QImage& img, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px >= 0 && py >= 0 && px < img.width() && py < img.height() &&
            qGray(img.pixel(px, py)) < 192)
          return true;
      }
    return false;
  };
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const bool inA = qGray(a.pixel(x, y)) < 96, inB = qGray(b.pixel(x, y)) < 96;
      m.ink += inA;
      if ((inA && !darkNear(b, x, y)) || (inB && !darkNear(a, x, y))) ++m.astray;
    }
  return m;
}

void ExpectSamePages(const std::string& name, int pages, const Draw& draw) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString painter = dir.filePath("painter.pdf"), own = dir.filePath("own.pdf");
  WritePainterPdf(painter, pages, draw);
  WriteOwnPdf(own.toStdString(), pages, draw);
  for (int page = 1; page <= pages; ++page) {
    const QImage expected = Render(painter, page), drawn = Render(own, page);
    ASSERT_FALSE(expected.isNull()) << name << " page " << page;
    ASSERT_EQ(drawn.size(), expected.size()) << name << " page " << page;
    const Mismatch m = Compare(expected, drawn);
    EXPECT_GT(m.ink, 1000) << name << " page " << page;
    EXPECT_LE(m.astray, m.ink / 500)
        << name << " page " << page << ": " << m.astray << " pixels astray of " << m.ink;
  }
  // The pages of a failure stay for a look.
  if (::testing::Test::HasFailure()) {
    dir.setAutoRemove(false);
    std::printf("pages kept in %s\n", qPrintable(dir.path()));
  }
}

// Shapes of every kind, in colours, and texts in the faces and boxes a score uses.
void DrawProbe(DrawingSurface& s, int) {
  const std::array<int32_t, 3> table{0x000000, 0xC00000, 0x0000C0};
  s.GpiCreateLogColorTable(LcolReset, LcolfConsecRgb, 20, table);
  s.GpiSetColor(21);
  s.GpiMove({200, 3000});
  s.GpiBox(DroFill, {600, 3200}, 0, 0);
  s.GpiMove({700, 3000});
  s.GpiBox(DroOutline, {1100, 3200}, 80, 60);
  s.GpiMove({1200, 3000});
  s.GpiBox(DroOutlineFill, {1600, 3200}, 120, 120);
  s.GpiSetColor(22);
  s.GpiMove({400, 2700});
  s.GpiFullArc(DroFill, MakeFixed(150));
  s.GpiMove({900, 2700});
  s.GpiFullArc(DroOutline, MakeFixed(150));
  s.GpiSetColor(20);
  const std::array<GpiPoint, 4> zigzag{{{1300, 2800}, {1500, 2550}, {1700, 2800}, {1900, 2550}}};
  s.GpiMove({1100, 2550});
  s.GpiPolyLine(zigzag);
  const std::array<GpiPoint, 6> wave{
      {{300, 2400}, {500, 2100}, {700, 2300}, {900, 2500}, {1100, 2000}, {1300, 2300}}};
  s.GpiMove({100, 2300});
  s.GpiPolySpline(wave);
  // A slur-like outline and a square with a hole.
  s.GpiBeginPath(1);
  s.GpiMove({200, 1800});
  const std::array<GpiPoint, 6> slur{
      {{500, 1950}, {900, 1950}, {1200, 1800}, {900, 1900}, {500, 1900}, {200, 1800}}};
  s.GpiPolySpline(slur);
  s.GpiCloseFigure();
  s.GpiEndPath();
  s.GpiFillPath(1, FpathWinding);
  s.GpiBeginPath(1);
  s.GpiMove({1400, 1700});
  s.GpiBox(DroOutline, {1800, 2000}, 0, 0);
  s.GpiMove({1500, 1800});
  s.GpiBox(DroOutline, {1700, 1900}, 0, 0);
  s.GpiEndPath();
  s.GpiFillPath(1, FpathAlternate);

  struct Text {
    const char* face;
    Fixed width, height;
    const char* text;
  };
  const std::array<Text, 6> texts{{
      {"Times New Roman", MakeFixed(90), MakeFixed(90), "Abendlied am Bach"},
      {"Helvetica Bold", MakeFixed(60), MakeFixed(60), "Spur 12: Größe & Maß"},
      {"Times New Roman Italic", MakeFixed(120), MakeFixed(80), "Allegro ma non troppo"},
      {"Courier", 47 * 65536 + 16190, 47 * 65536 + 16190, "mf Tenor-Stimme"},
      {"Quavel Classic Normal", 72 * 65536 + 33330, 72 * 65536 + 33330, "ABCDEFGHIJK"},
      {"Quavel Classic Normal", MakeFixed(150), MakeFixed(150), "LMNOPQRS"},
  }};
  int y = 1500;
  for (size_t i = 0; i < texts.size(); ++i) {
    const int id = static_cast<int>(i) + 1;
    s.GpiCreateLogFont(id, {texts[i].face, 0});
    s.GpiSetCharSet(id);
    s.GpiSetCharBox(texts[i].width, texts[i].height);
    s.GpiSetColor(i % 2 ? 21 : 20);
    s.GpiCharStringAt({200, y}, texts[i].text);
    // The next text starts where this one ended, as lyrics and labels do.
    s.GpiCharStringAt({200 + s.GpiQueryTextBox(texts[i].text)[TxtboxConcat].x, y - 40}, "ÄÖÜ");
    y -= 220;
  }
}

class PdfLikePainter : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadMusicFont(QUAVEL_DATA_DIR)); }
};

TEST_F(PdfLikePainter, ShapesAndTextsLandOnTheSamePixels) {
  QUAVEL_NEED_PROGRAM("pdftoppm", "poppler-utils");
  ExpectSamePages("probe", 1, DrawProbe);
}

// Score pages: the examples (lyrics, repeats, several staves) and a real MIDI file with lyrics.
TEST_F(PdfLikePainter, ScorePagesLandOnTheSamePixels) {
  QUAVEL_NEED_PROGRAM("pdftoppm", "poppler-utils");
  std::vector<std::pair<std::string, std::string>> inputs{
      {"Abendlied", std::string(QUAVEL_EXAMPLES) + "/Abendlied.mus"},
      {"TanzInEs", std::string(QUAVEL_EXAMPLES) + "/TanzInEs.mus"},
      {"karaoke", std::string(QUAVEL_MIDI_FIXTURES) + "/test-karaoke-kar.mid"}};
  for (const auto& [name, path] : inputs) {
    Song song;
    NewSong(song, 1);
    SilentUi ui;
    if (path.ends_with(".mid")) {
      ImportMidiFile(song, path, ui);
    } else {
      ASSERT_TRUE(ReadSongFile(song, path).ok) << name;
    }
    ASSERT_TRUE(BuildScoreLayout(song)) << name;
    const int pages = std::min(LayoutValuesOf(song).pageCount, 2);
    ASSERT_GE(pages, 1) << name;
    ExpectSamePages(name, pages, [&song](DrawingSurface& surface, int page) {
      const ScoreTarget target =
          PrinterTarget(page, static_cast<float>(PageWidth) / 210.0f, PageHeight);
      DrawScorePage(song, surface, GpiRect{0, 0, PageWidth, PageHeight}, target);
    });
  }
}

// The layout places texts by their measured boxes: both surfaces measure every face and box
// alike, to the device unit.
TEST_F(PdfLikePainter, TextBoxesMeasureAlike) {
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  PainterSurface expected(painter, 10);
  pdf::PdfDocument document(595, 842);
  pdf::PdfSurface measured(document, PageWidth, PageHeight, MusicFont);
  struct FaceTexts {
    const char* face;
    std::vector<const char*> texts;
  };
  const std::vector<FaceTexts> faces{
      {"Times New Roman", {"Spur 1", "Abendlied am Bach", "Größe", "x"}},
      {"Helvetica Bold", {"Spur 1", "Mit Schwung: »Tanz«", "ÄÖÜ"}},
      {"Courier", {"mf", "Tenor-Stimme"}},
      {"Tms Rmn Bold Italic", {"Allegro", "Größe"}},
      {"Helv Italic", {"Refrain", "1."}},
      // Notes, rests and signs, and letters the music font lacks.
      {"Quavel Classic Normal", {"ABCNOPQ", "HIJKL", "5670", "Fine"}},
  };
  const std::array<std::pair<Fixed, Fixed>, 5> boxes{{{MakeFixed(12), MakeFixed(12)},
                                                      {47 * 65536 + 16190, 47 * 65536 + 16190},
                                                      {MakeFixed(120), MakeFixed(80)},
                                                      {MakeFixed(40), MakeFixed(200)},
                                                      {MakeFixed(733), MakeFixed(733)}}};
  int id = 1;
  for (const auto& [face, texts] : faces) {
    expected.GpiCreateLogFont(id, {face, 0});
    EXPECT_TRUE(measured.GpiCreateLogFont(id, {face, 0})) << face;
    expected.GpiSetCharSet(id);
    measured.GpiSetCharSet(id);
    for (const auto& [w, h] : boxes) {
      expected.GpiSetCharBox(w, h);
      measured.GpiSetCharBox(w, h);
      for (const char* text : texts) {
        const TextBox want = expected.GpiQueryTextBox(text), got = measured.GpiQueryTextBox(text);
        for (int corner = 0; corner < 5; ++corner) {
          EXPECT_NEAR(got[corner].x, want[corner].x, 1)
              << face << " " << h / 65536.0 << " " << text;
          EXPECT_NEAR(got[corner].y, want[corner].y, 1)
              << face << " " << h / 65536.0 << " " << text;
        }
      }
    }
    ++id;
  }
}

// Every character a song text can hold (code page 850) maps to the glyph the font engine
// picks, in both text families and the music font.
TEST_F(PdfLikePainter, CharactersMapToTheFontEnginesGlyphs) {
  QString all;
  for (int c = 0x20; c < 0x7F; ++c) all += QChar(c);
  for (int b = 0x80; b < 0x100; ++b) all += QChar(static_cast<char16_t>(Cp850ToCodePoint(b)));
  for (const std::string& path :
       {FontFilePath({"Liberation Serif", false, false}, MusicFont),
        FontFilePath({"Liberation Sans", true, false}, MusicFont), MusicFont}) {
    ASSERT_FALSE(path.empty());
    const auto font = SfntFont::Load(path);
    ASSERT_TRUE(font) << path;
    const QRawFont raw(QString::fromStdString(path), 20);
    ASSERT_TRUE(raw.isValid()) << path;
    const QList<quint32> glyphs = raw.glyphIndexesForString(all);
    ASSERT_EQ(glyphs.size(), all.size());
    for (qsizetype i = 0; i < all.size(); ++i)
      EXPECT_EQ(font->GlyphFor(all[i].unicode()), glyphs[i])
          << path << " U+" << std::hex << static_cast<int>(all[i].unicode());
  }
}

}  // namespace
}  // namespace quavel
