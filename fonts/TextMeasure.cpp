#include "fonts/TextMeasure.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "base/Codepage850.h"
#include "fonts/FontFiles.h"

namespace quavel {
namespace {

// Advances in thousandths of the em for the printable ASCII characters 0x20..0x7E: the Times
// metrics of Liberation Serif and the Helvetica metrics of Liberation Sans, for a machine
// without the font files.
// clang-format off
constexpr std::array<uint16_t, 95> SerifTable = {
    250, 333, 408, 500, 500, 833, 778, 180, 333, 333, 500, 564, 250, 333, 250, 278,  // ' '../
    500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 278, 278, 564, 564, 564, 444,  // 0..?
    921, 722, 667, 667, 722, 611, 556, 722, 722, 333, 389, 722, 611, 889, 722, 722,  // @..O
    556, 722, 667, 556, 611, 722, 722, 944, 722, 722, 611, 333, 278, 333, 469, 500,  // P.._
    333, 444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500, 278, 778, 500, 500,  // `..o
    500, 500, 333, 389, 278, 500, 500, 722, 500, 500, 444, 480, 200, 480, 541};      // p..~
constexpr std::array<uint16_t, 95> SansTable = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};

// In the tables, the letters with diacritics of the song texts take the width of their base
// letter; other characters a digit's.
char BaseLetter(char32_t code) {
  switch (code) {
    case 0xE4: case 0xE0: case 0xE1: case 0xE2: return 'a';
    case 0xF6: case 0xF2: case 0xF3: case 0xF4: return 'o';
    case 0xFC: case 0xF9: case 0xFA: case 0xFB: return 'u';
    case 0xE9: case 0xE8: case 0xEA: case 0xEB: return 'e';
    case 0xC4: return 'A';
    case 0xD6: return 'O';
    case 0xDC: return 'U';
    case 0xE7: return 'c';
    case 0xDF: return 'h';  // sharp s, about as wide as an h
    default: return '0';
  }
}
// clang-format on

// In `latin_`: a character the face lacks.
constexpr double Unknown = -1.0;

double TableEms(char32_t c, bool serif) {
  if (c < 0x20) return 0.0;
  const char base = c < 0x7F ? static_cast<char>(c) : BaseLetter(c);
  return (serif ? SerifTable : SansTable)[static_cast<size_t>(base - 0x20)] / 1000.0;
}

// Font files by path, loaded once; null when the file is no usable font.
const SfntFont* LoadedFont(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<SfntFont>> files;
  if (path.empty()) return nullptr;
  std::lock_guard lock(mutex);
  auto [it, added] = files.try_emplace(path);
  if (added) {
    if (auto font = SfntFont::Load(path)) it->second = std::make_unique<SfntFont>(std::move(*font));
  }
  return it->second.get();
}

}  // namespace

TextMeasure::TextMeasure(const FaceChoice& face, const std::string& musicFontPath) {
  // The face's file, else the sans-serif face in its style stands in, as the PDF pages take it.
  file_ = LoadedFont(FontFilePath(face, musicFontPath));
  if (!file_) file_ = LoadedFont(FontFilePath({"Liberation Sans", face.bold, face.italic}, {}));
  bold_ = face.bold;
  italic_ = face.italic;
  serifTable_ = face.family == "Liberation Serif";
  // Characters the face lacks are looked up in the fallback face when they occur.
  for (char32_t c = 0; c < 256; ++c) {
    if (!file_)
      latin_[c] = TableEms(c, serifTable_);
    else
      latin_[c] = c < 0x20 || file_->GlyphFor(c) != 0 ? FileEms(c) : Unknown;
  }
}

TextMeasure::~TextMeasure() = default;

const SfntFont* TextMeasure::Fallback() const {
  std::call_once(fallbackFound_, [this] {
    const std::string path = FallbackFontPath(bold_, italic_);
    const SfntFont* font = LoadedFont(path);
    fallback_ = font == file_ ? nullptr : font;
  });
  return fallback_;
}

std::pair<const SfntFont*, uint16_t> TextMeasure::FileGlyph(char32_t c) const {
  const uint16_t glyph = file_->GlyphFor(c);
  // A character the face lacks comes from the system's fallback face, as the font engine
  // takes it; without one the face's empty-box glyph stands.
  if (glyph == 0 && Fallback()) {
    if (const uint16_t g = fallback_->GlyphFor(c)) return {fallback_, g};
  }
  return {file_, glyph};
}

double TextMeasure::FileEms(char32_t c) const {
  if (c < 0x20) return 0.0;
  const auto [font, glyph] = FileGlyph(c);
  return static_cast<double>(font->Advance(glyph)) / font->unitsPerEm();
}

double TextMeasure::CharacterEms(char32_t c) const {
  if (c < 256 && latin_[c] != Unknown) return latin_[c];
  return file_ ? FileEms(c) : TableEms(c, serifTable_);
}

double TextMeasure::Ems(std::string_view text) const {
  double ems = 0.0;
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      ems += latin_[byte] != Unknown ? latin_[byte] : CharacterEms(byte);
      ++i;
    } else {
      ems += CharacterEms(NextCodePoint(text, i));
    }
  }
  return ems;
}

void TextMeasure::Glyphs(std::string_view text, std::vector<Glyph>& glyphs) const {
  glyphs.clear();
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const char32_t c = byte < 0x80 ? (++i, byte) : NextCodePoint(text, i);
    if (c < 0x20) continue;
    if (!file_) {
      glyphs.push_back({c, nullptr, 0, CharacterEms(c)});
      continue;
    }
    const auto [font, id] = FileGlyph(c);
    glyphs.push_back({c, font, id, static_cast<double>(font->Advance(id)) / font->unitsPerEm()});
  }
}

double TextMeasure::Ems(const char* text) const {
  double ems = 0.0;
  const char* at = text;
  for (; *at; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    if (byte >= 0x80 || latin_[byte] == Unknown) return ems + Ems(std::string_view(at));
    ems += latin_[byte];
  }
  return ems;
}

const TextMeasure& TextMeasure::For(const FaceChoice& face, const std::string& musicFontPath) {
  static std::map<std::tuple<std::string, bool, bool, std::string>, std::unique_ptr<TextMeasure>>
      measures;
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  auto& measure = measures[{face.family, face.bold, face.italic,
                            face.family == MusicFamilyName ? musicFontPath : std::string()}];
  if (!measure) measure.reset(new TextMeasure(face, musicFontPath));
  return *measure;
}

const TextMeasure& TextMeasure::ForFaceName(std::string_view faceName) {
  return For(ResolveFaceName(faceName));
}

FaceChoice TextMeasure::FaceOfFont(const FontAttributes& font) {
  FaceChoice choice = ResolveFaceName(font.faceName);
  choice.bold = choice.bold || (font.selection & FattrSelBold);
  choice.italic = choice.italic || (font.selection & FattrSelItalic);
  return choice;
}

const TextMeasure& TextMeasure::ForFont(const FontAttributes& font,
                                        const std::string& musicFontPath) {
  return For(FaceOfFont(font), musicFontPath);
}

}  // namespace quavel
