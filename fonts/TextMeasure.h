// The one measure of text: the advances of a face read from the font file the PDF writer embeds
// (found the same way), so the layout, the PDF pages and the screen set a text equally wide.
// When a face has no font file on the machine, built-in advance tables of the Liberation Serif
// and Liberation Sans faces stand in, so the layout stays the same everywhere.
//
// A measure, once made, lives as long as the program; any thread may use it (the fallback face
// of characters a face lacks is looked up once, on first need).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fonts/SfntFont.h"
#include "surface/DrawingSurface.h"
#include "surface/FontFaces.h"

namespace quavel {

class TextMeasure {
 public:
  // The measure of a face (cached). `musicFontPath` is the music font's file.
  static const TextMeasure& For(const FaceChoice& face, const std::string& musicFontPath = {});
  // The measure of a face name as the score's texts give it ("Times New Roman").
  static const TextMeasure& ForFaceName(std::string_view faceName);
  // The measure of a drawing surface's font: its face name with the selection's style.
  static const TextMeasure& ForFont(const FontAttributes& font,
                                    const std::string& musicFontPath = {});
  // The face a surface's font is drawn in.
  static FaceChoice FaceOfFont(const FontAttributes& font);

  // The advance of a UTF-8 text in ems; control characters (line breaks, tabs) show nothing
  // and take no room.
  double Ems(std::string_view text) const;
  // The same for a NUL-terminated text, read once.
  double Ems(const char* text) const;
  // The advance of one character in ems.
  double CharacterEms(char32_t c) const;

  // A character as the measure sets it: the font file its glyph comes from (null when the
  // advances come from the built-in tables, `id` then 0) and its advance in ems.
  struct Glyph {
    char32_t character;
    const SfntFont* font;
    uint16_t id;
    double ems;
  };
  // The glyphs of a UTF-8 text, replacing `glyphs`; the characters that show nothing are left
  // out. Their advances add up to Ems(text), so a surface that sets them one after another
  // draws the text as wide as it is measured.
  void Glyphs(std::string_view text, std::vector<Glyph>& glyphs) const;

  // True when the advances come from a font file rather than the built-in tables.
  bool fromFontFile() const { return file_ != nullptr; }

  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;
  ~TextMeasure();

 private:
  TextMeasure(const FaceChoice& face, const std::string& musicFontPath);
  double FileEms(char32_t c) const;
  // The font and glyph of a character from the face's file, or the fallback face's.
  std::pair<const SfntFont*, uint16_t> FileGlyph(char32_t c) const;

  const SfntFont* Fallback() const;

  const SfntFont* file_ = nullptr;  // the face's own file, or null for the tables
  bool bold_ = false, italic_ = false;
  // Where characters the face lacks come from; asked of fontconfig only when one is missing.
  mutable std::once_flag fallbackFound_;
  mutable const SfntFont* fallback_ = nullptr;
  bool serifTable_ = false;
  double latin_[256] = {};  // the advances of U+0000..U+00FF, worked out once
};

}  // namespace quavel
