// A TrueType or OpenType font file read for embedding into a PDF: its metrics, the advance of
// every glyph, the glyph of a character, and the tables a subset is made from. Font files come
// from the system or the data folder, but every offset is still checked: a damaged file is
// refused, not read past its end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quavel {

class SfntFont {
 public:
  // Reads the file; nothing when it cannot be read or is no usable sfnt font (a collection of
  // several fonts counts as unusable).
  static std::optional<SfntFont> Load(const std::string& path);
  static std::optional<SfntFont> FromBytes(std::string bytes);

  // Glyph outlines as TrueType quadratic curves (a "glyf" table) rather than CFF.
  bool hasTrueTypeOutlines() const { return glyf_.second != 0 || loca_.second != 0; }
  int unitsPerEm() const { return unitsPerEm_; }
  int ascender() const { return ascender_; }    // font units, above the baseline
  int descender() const { return descender_; }  // font units, negative below the baseline
  int capHeight() const { return capHeight_; }
  double italicAngle() const { return italicAngle_; }
  const int16_t* boundingBox() const { return bbox_; }  // xMin, yMin, xMax, yMax
  bool fixedPitch() const { return fixedPitch_; }
  bool serif() const { return serif_; }
  const std::string& postScriptName() const { return postScriptName_; }
  int glyphCount() const { return glyphCount_; }

  // The glyph of a Unicode code point; 0 (.notdef) when the font lacks it.
  uint16_t GlyphFor(char32_t codePoint) const;
  // In font units.
  int Advance(uint16_t glyph) const;

  const std::string& bytes() const { return bytes_; }
  // A table's bytes; empty when the font has none.
  std::string_view Table(std::string_view tag) const;
  // The glyph's outline bytes of a TrueType font (empty for an empty glyph).
  std::string_view GlyphData(uint16_t glyph) const;

 private:
  bool Parse();
  bool ReadCmap();
  uint16_t Lookup(char32_t codePoint) const;

  std::string bytes_;
  std::vector<std::pair<uint32_t, std::pair<uint32_t, uint32_t>>> tables_;  // tag, offset, length
  std::pair<uint32_t, uint32_t> glyf_{0, 0}, loca_{0, 0};
  bool longLoca_ = false;
  int unitsPerEm_ = 1000, ascender_ = 0, descender_ = 0, capHeight_ = 0;
  double italicAngle_ = 0.0;
  int16_t bbox_[4] = {0, 0, 0, 0};
  bool fixedPitch_ = false, serif_ = false;
  int glyphCount_ = 0;
  std::string postScriptName_;
  std::vector<uint16_t> advances_;
  // Character ranges from the cmap: first, last, and the glyph of `first` (consecutive glyphs)
  // or, with `table` set, an index into `glyphTable_` for each character of the range.
  struct Range {
    char32_t first, last;
    uint32_t start;
    bool table;
    int32_t delta;  // added to a table's glyph (format 4's idDelta)
  };
  std::vector<Range> ranges_;
  std::vector<uint16_t> glyphTable_;
  uint16_t latin_[256] = {};  // the glyphs of U+0000..U+00FF, looked up once
};

}  // namespace quavel
