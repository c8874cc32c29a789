// The PDF writer on its own: font subsets, damaged font files, long texts, and text a PDF
// reader finds again.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/AtomicFile.h"
#include "fonts/FontFiles.h"
#include "fonts/SfntFont.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfSurface.h"
#include "pdf/TrueTypeSubset.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/MissingTool.h"
#include "tests/support/ScratchDirTest.h"

namespace quavel::pdf {
namespace {

using test::CommandOutput;

const std::string NoMusicFont = "/nonexistent/QuavelClassic.otf";

std::string SerifPath() {
  return FontFilePath({"Liberation Serif", false, false}, NoMusicFont);
}

uint16_t U16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) << 8 |
                               static_cast<unsigned char>(b[at + 1]));
}

TEST(TrueTypeSubset, KeepsTheUsedGlyphsAndThePartsOfComposedOnes) {
  const auto font = SfntFont::Load(SerifPath());
  ASSERT_TRUE(font);
  const uint16_t umlaut = font->GlyphFor(U'Ä'), a = font->GlyphFor(U'a'), z = font->GlyphFor(U'z');
  // The A with diaeresis is put together from other glyphs in this font.
  const std::string_view composed = font->GlyphData(umlaut);
  ASSERT_GE(composed.size(), 14u);
  ASSERT_LT(static_cast<int16_t>(U16(composed, 0)), 0);
  const uint16_t part = U16(composed, 12);

  const std::vector<uint16_t> used{umlaut, a};
  const auto subset = SfntFont::FromBytes(SubsetTrueType(*font, used));
  ASSERT_TRUE(subset);
  EXPECT_EQ(subset->glyphCount(), font->glyphCount());
  EXPECT_EQ(subset->unitsPerEm(), font->unitsPerEm());
  for (uint16_t g : {umlaut, a, part, uint16_t{0}})
    EXPECT_EQ(subset->GlyphData(g), font->GlyphData(g)) << g;
  EXPECT_TRUE(subset->GlyphData(z).empty());
  EXPECT_FALSE(font->GlyphData(z).empty());
  EXPECT_EQ(subset->Advance(z), font->Advance(z));
  EXPECT_LT(SubsetTrueType(*font, used).size(), font->bytes().size() / 4);
}

// Cut or broken font files are refused or read within their bytes (the sanitizer build
// watches every read).
TEST(SfntFont, DamagedFilesAreRefusedOrReadWithinTheirBytes) {
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(SerifPath(), bytes));
  struct Damage {
    const char* what;
    std::string bytes;
  };
  std::vector<Damage> damages{{"empty", ""},
                              {"header only", bytes.substr(0, 12)},
                              {"directory cut", bytes.substr(0, 100)},
                              {"half", bytes.substr(0, bytes.size() / 2)},
                              {"last byte missing", bytes.substr(0, bytes.size() - 1)}};
  std::string farTable = bytes;
  farTable[12 + 8] = '\x7F';  // the first table's offset far beyond the end
  damages.push_back({"table beyond the end", farTable});
  std::string manyTables = bytes;
  manyTables[4] = '\xFF';
  manyTables[5] = '\xFF';
  damages.push_back({"65535 tables", manyTables});
  for (const Damage& damage : damages) {
    const auto font = SfntFont::FromBytes(damage.bytes);
    if (!font) continue;
    // Whatever was accepted answers without reading past its bytes.
    for (char32_t c : {U'A', U'ß', U'€', char32_t{0x1F600}}) {
      const uint16_t g = font->GlyphFor(c);
      EXPECT_LE(font->Advance(g), 65535) << damage.what;
      (void)font->GlyphData(g);
    }
  }
  EXPECT_FALSE(SfntFont::FromBytes(""));
  EXPECT_FALSE(SfntFont::FromBytes(bytes.substr(0, 100)));
  EXPECT_FALSE(SfntFont::FromBytes(farTable));
}

class PdfDocumentTest : public test::ScratchDirTest {};

// A damaged song's lyric of a million characters: the page gets the glyphs that can reach
// it, and the text still moves the position by its whole width.
TEST_F(PdfDocumentTest, ALongTextPutsOnlyWhatReachesThePage) {
  PdfDocument document(595, 842);
  PdfSurface surface(document, 2479, 3508, NoMusicFont);
  ASSERT_TRUE(surface.GpiCreateLogFont(1, {"Times New Roman", 0}));
  surface.GpiSetCharSet(1);
  surface.GpiSetCharBox(MakeFixed(40), MakeFixed(40));
  const std::string text(1000000, 'm');
  const TextBox box = surface.GpiQueryTextBox(text);
  surface.GpiCharStringAt({-500000, 1000}, text);
  surface.GpiCharStringAt({100, 2000}, "Ende");
  surface.EndPage();
  const std::string pdf = document.Finish("Lang", "Quavel");
  EXPECT_LT(pdf.size(), 60000u);
  EXPECT_GT(box[TxtboxConcat].x, 1000000 * 20);
  ASSERT_TRUE(WriteFileAtomically(P("long.pdf"), pdf, nullptr));
  QUAVEL_NEED_PROGRAM("pdftotext", "poppler-utils");
  const std::string found = CommandOutput("pdftotext '" + P("long.pdf") + "' -");
  ASSERT_FALSE(found.empty()) << "pdftotext cannot read the PDF";
  EXPECT_NE(found.find("mmmmmmmmmm"), std::string::npos);
  EXPECT_NE(found.find("Ende"), std::string::npos);
}

// Texts stay text: a reader finds them, umlauts and signs included, in both faces, and the
// document's title.
TEST_F(PdfDocumentTest, AReaderFindsTheTextsAndTheTitle) {
  PdfDocument document(595, 842);
  PdfSurface surface(document, 2479, 3508, NoMusicFont);
  ASSERT_TRUE(surface.GpiCreateLogFont(1, {"Times New Roman", 0}));
  ASSERT_TRUE(surface.GpiCreateLogFont(2, {"Helvetica Bold Italic", 0}));
  const std::vector<std::pair<int, const char*>> texts{
      {1, "Größe über Maß"}, {2, "Preis: 5 € – »Tanz«"}, {1, "Seite 2"}};
  int y = 3000;
  for (const auto& [font, text] : texts) {
    surface.GpiSetCharSet(font);
    surface.GpiSetCharBox(MakeFixed(60), MakeFixed(60));
    surface.GpiCharStringAt({200, y}, text);
    y -= 200;
  }
  surface.EndPage();
  surface.EndPage();  // an empty second page
  ASSERT_TRUE(
      WriteFileAtomically(P("texts.pdf"), document.Finish("Lieder für Äbte", "Quavel"), nullptr));
  QUAVEL_NEED_PROGRAM("pdftotext", "poppler-utils");
  const std::string found = CommandOutput("pdftotext '" + P("texts.pdf") + "' -");
  ASSERT_FALSE(found.empty()) << "pdftotext cannot read the PDF";
  for (const auto& [font, text] : texts) EXPECT_NE(found.find(text), std::string::npos) << text;
  const std::string info = CommandOutput("pdfinfo '" + P("texts.pdf") + "'");
  EXPECT_NE(info.find("Lieder für Äbte"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  const std::string fonts = CommandOutput("pdffonts '" + P("texts.pdf") + "'");
  EXPECT_NE(fonts.find("+LiberationSerif "), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("+LiberationSans-BoldItalic "), std::string::npos) << fonts;
}

}  // namespace
}  // namespace quavel::pdf
