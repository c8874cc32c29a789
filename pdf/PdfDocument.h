// A PDF file built page by page: pages of vector drawing and text in embedded fonts. The pages
// are compressed and written out as they come; the fonts, cut down to the glyphs the pages
// used, follow at the end with their widths and the characters behind their glyphs, so that
// the text can be searched and copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/SfntFont.h"

namespace quavel::pdf {

class PdfDocument {
 public:
  // Every page of the document has this size, in points.
  PdfDocument(double pageWidth, double pageHeight);

  // A font file of the document, read once; -1 when it cannot be used.
  int LoadFont(const std::string& path);
  const SfntFont& Font(int font) const { return *fonts_[font].file; }
  // The resource name the pages use for the font ("F0", "F1", ...).
  static void AppendResourceName(std::string& out, int font) {
    out += 'F';
    out += std::to_string(font);
  }
  // Marks a glyph as used by a page; `codePoint` is the character it shows.
  void UseGlyph(int font, uint16_t glyph, char32_t codePoint) {
    DocumentFont& f = fonts_[font];
    if (glyph >= f.characters.size()) return;
    if (!f.used[glyph]) {
      f.used[glyph] = true;
      f.characters[glyph] = codePoint;
    }
  }

  // Adds a page with this content stream.
  void AddPage(std::string_view content);
  int pageCount() const { return static_cast<int>(pages_.size()); }

  // The whole file. The document is finished after it.
  std::string Finish(std::string_view titleUtf8, std::string_view creator);

 private:
  struct DocumentFont {
    std::string path;
    std::unique_ptr<SfntFont> file;
    std::vector<bool> used;            // by glyph
    std::vector<char32_t> characters;  // by glyph, for the used ones
  };
  int Reserve();
  void Begin(int object);
  void WriteStream(int object, std::string_view dictionary, std::string_view data);
  void WriteFont(int index, int object);

  double width_, height_;
  std::string out_;
  std::vector<size_t> offsets_;  // by object number; [0] unused
  std::vector<int> pages_;       // page objects
  std::vector<DocumentFont> fonts_;
  int catalog_, pageTree_, resources_, info_;
};

}  // namespace quavel::pdf
