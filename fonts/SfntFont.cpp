/*
 * Parses a font held in memory into metrics, advances and a character map, and hands out views of
 * its tables. Parsing runs once, before the font is returned: the table directory comes first
 * because the later steps find their tables through it, then the glyph count, which bounds the
 * advances and every looked-up glyph, and last the cmap, from which the Latin cache is filled.
 * Tables are kept as offsets into the owned bytes, so the font can be moved or copied without
 * leaving dangling views.
 */
#include "fonts/SfntFont.h"

#include <algorithm>

#include "base/AtomicFile.h"

namespace quavel {
namespace {

// Packs the first character into the highest byte, to compare equal with a big-endian read of the
// directory. The tag must have at least four characters.
constexpr uint32_t Tag(std::string_view t) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(t[0])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(t[1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(t[2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(t[3]));
}

// Big-endian reads inside a byte range; out of range reads give 0 and mark the reader bad.
class BigEndian {
 public:
  explicit BigEndian(std::string_view bytes) : b_(bytes) {}
  // The bad mark is never cleared, so a run of reads can be checked once at its end.
  uint8_t U8(size_t at) {
    if (at >= b_.size()) {
      bad_ = true;
      return 0;
    }
    return static_cast<uint8_t>(b_[at]);
  }
  uint16_t U16(size_t at) { return static_cast<uint16_t>(U8(at) << 8 | U8(at + 1)); }
  int16_t I16(size_t at) { return static_cast<int16_t>(U16(at)); }
  uint32_t U32(size_t at) { return static_cast<uint32_t>(U16(at)) << 16 | U16(at + 2); }
  bool bad() const { return bad_; }
  size_t size() const { return b_.size(); }

 private:
  std::string_view b_;
  bool bad_ = false;
};

}  // namespace

std::optional<SfntFont> SfntFont::Load(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return std::nullopt;
  return FromBytes(std::move(bytes));
}

std::optional<SfntFont> SfntFont::FromBytes(std::string bytes) {
  SfntFont font;
  font.bytes_ = std::move(bytes);
  if (!font.Parse()) return std::nullopt;
  return font;
}

std::string_view SfntFont::Table(std::string_view tag) const {
  const uint32_t t = Tag(tag);
  for (const auto& [have, place] : tables_)
    if (have == t) return std::string_view(bytes_).substr(place.first, place.second);
  return {};
}

bool SfntFont::Parse() {
  BigEndian r(bytes_);
  // A collection starts with "ttcf" and is refused here.
  const uint32_t version = r.U32(0);
  if (version != 0x00010000u && version != Tag("OTTO") && version != Tag("true")) return false;
  const uint16_t count = r.U16(4);
  for (uint16_t i = 0; i < count; ++i) {
    // Records of 16 bytes follow a 12-byte header, so the third one (i = 2) is at 44.
    const size_t at = 12 + 16u * i;
    const uint32_t tag = r.U32(at), offset = r.U32(at + 8), length = r.U32(at + 12);
    // The length is compared with what remains after the offset, since a 32-bit sum could wrap:
    // 100 + 0xFFFFFFFF would give 99.
    if (r.bad() || offset > bytes_.size() || length > bytes_.size() - offset) return false;
    tables_.push_back({tag, {offset, length}});
  }
  for (const auto& [tag, place] : tables_) {
    if (tag == Tag("glyf")) glyf_ = place;
    if (tag == Tag("loca")) loca_ = place;
  }

  BigEndian head(Table("head"));
  if (head.size() < 54) return false;
  unitsPerEm_ = head.U16(18);
  // The range OpenType allows; it also keeps zero away from callers that divide by it.
  if (unitsPerEm_ < 16 || unitsPerEm_ > 16384) return false;
  for (int i = 0; i < 4; ++i) bbox_[i] = head.I16(36 + 2 * i);
  longLoca_ = head.I16(50) != 0;

  BigEndian maxp(Table("maxp"));
  if (maxp.size() < 6) return false;
  glyphCount_ = maxp.U16(4);

  BigEndian hhea(Table("hhea"));
  if (hhea.size() < 36) return false;
  ascender_ = hhea.I16(4);
  descender_ = hhea.I16(6);
  // At least one full record is needed, as the loop below reads index `longMetrics - 1`.
  const int longMetrics = std::min<int>(hhea.U16(34), glyphCount_);
  BigEndian hmtx(Table("hmtx"));
  if (longMetrics < 1 || hmtx.size() < 4u * longMetrics) return false;
  advances_.resize(glyphCount_);
  // Glyphs past the last full record share its advance: with 3 records, glyph 10 reads record 2 at
  // byte 8.
  for (int g = 0; g < glyphCount_; ++g) advances_[g] = hmtx.U16(4u * std::min(g, longMetrics - 1));

  // Stays at the hhea ascender unless the OS/2 table is version 2 or later, which adds a cap
  // height.
  capHeight_ = ascender_;
  BigEndian os2(Table("OS/2"));
  if (os2.size() >= 32) {
    const int familyClass = os2.U8(30);
    serif_ = familyClass >= 1 && familyClass <= 7;
    if (os2.U16(0) >= 2 && os2.size() >= 90) capHeight_ = os2.I16(88);
  }
  // Font engines take the line metrics of the OS/2 table where it has them: the typographic
  // ones when the font asks for them, else the Windows ones.
  if (os2.size() >= 78) {
    const int typoAscender = os2.I16(68), typoDescender = os2.I16(70);
    const int winAscent = os2.U16(74), winDescent = os2.U16(76);
    const bool useTypo = os2.U16(62) & 0x80;
    // If either pair is all zero, the hhea values stay. The Windows descent counts downwards as
    // positive, hence the minus sign.
    if ((typoAscender != 0 || typoDescender != 0) && (winAscent != 0 || winDescent != 0)) {
      ascender_ = useTypo ? typoAscender : winAscent;
      descender_ = useTypo ? typoDescender : -winDescent;
    }
  }
  BigEndian post(Table("post"));
  if (post.size() >= 16) {
    // Signed 16.16 fixed point: 0xFFF40000 becomes -12.0.
    italicAngle_ = static_cast<int32_t>(post.U32(4)) / 65536.0;
    fixedPitch_ = post.U32(12) != 0;
  }

  // The PostScript name (name id 6), in the Macintosh or the Windows encoding.
  BigEndian name(Table("name"));
  const std::string_view nameTable = Table("name");
  // Without a name table both reads give 0 and the loop does not run; a damaged one costs only the
  // name, not the font.
  const uint16_t names = name.U16(2), strings = name.U16(4);
  for (uint16_t i = 0; i < names && postScriptName_.empty(); ++i) {
    const size_t at = 6 + 12u * i;
    if (name.U16(at + 6) != 6) continue;
    const uint16_t platform = name.U16(at), length = name.U16(at + 8), offset = name.U16(at + 10);
    if (name.bad() || size_t{strings} + offset + length > nameTable.size()) break;
    const std::string_view raw = nameTable.substr(size_t{strings} + offset, length);
    const bool wide = platform == 0 || platform == 3;
    // The wide encoding is big-endian UTF-16, where the low bytes stand at odd positions.
    for (size_t k = wide ? 1 : 0; k < raw.size(); k += wide ? 2 : 1) {
      const char c = raw[k];
      // PDF names keep to printable ASCII without delimiters.
      if (c > ' ' && c < 127 && std::string_view("()<>[]{}/%#").find(c) == std::string_view::npos)
        postScriptName_ += c;
    }
  }
  if (postScriptName_.empty()) postScriptName_ = "Font";

  if (r.bad() || head.bad() || hhea.bad() || hmtx.bad()) return false;
  if (hasTrueTypeOutlines()) {
    // A glyph ends where the next one starts, so the table needs one entry more than there are
    // glyphs.
    const size_t entry = longLoca_ ? 4 : 2;
    if (loca_.second < entry * (static_cast<size_t>(glyphCount_) + 1)) return false;
  }
  if (!ReadCmap()) return false;
  // Calls `Lookup` directly because `GlyphFor` would read the cache being filled.
  for (char32_t c = 0; c < 256; ++c) latin_[c] = Lookup(c);
  return true;
}

bool SfntFont::ReadCmap() {
  const std::string_view table = Table("cmap");
  if (table.empty()) return true;  // a font without characters (a subset for a PDF)
  BigEndian cmap(table);
  const uint16_t subtables = cmap.U16(2);
  // The best subtable: full Unicode, then the basic plane, then a symbol font's.
  size_t best = 0;
  int bestRank = 0;
  for (uint16_t i = 0; i < subtables; ++i) {
    const size_t at = 4 + 8u * i;
    const uint16_t platform = cmap.U16(at), encoding = cmap.U16(at + 2);
    const uint32_t offset = cmap.U32(at + 4);
    if (cmap.bad() || offset + 2 > table.size()) return false;
    const uint16_t format = cmap.U16(offset);
    int rank = 0;
    if (format == 12 && (platform == 3 || platform == 0)) rank = 4;
    if (format == 4 && ((platform == 3 && encoding == 1) || platform == 0)) rank = 3;
    if (format == 4 && platform == 3 && encoding == 0) rank = 2;
    // On equal rank the first subtable wins.
    if (rank > bestRank) {
      bestRank = rank;
      best = offset;
    }
  }
  if (bestRank == 0) return false;
  const bool symbol = bestRank == 2;
  if (cmap.U16(best) == 12) {
    const uint32_t groups = cmap.U32(best + 12);
    // Bounds the count by the table's size before the loop relies on it.
    if (groups > (table.size() - best) / 12) return false;
    for (uint32_t i = 0; i < groups; ++i) {
      const size_t at = best + 16 + 12u * i;
      const char32_t first = cmap.U32(at), last = cmap.U32(at + 4);
      if (first <= last) ranges_.push_back({first, last, cmap.U32(at + 8), false, 0});
    }
  } else {
    const uint16_t segments = cmap.U16(best + 6) / 2;
    // The extra 2 skips a padding word. With 3 segments the arrays start 14, 22, 28 and 34 bytes
    // into the subtable.
    const size_t ends = best + 14, starts = ends + 2u * segments + 2;
    const size_t deltas = starts + 2u * segments, offsets = deltas + 2u * segments;
    if (offsets + 2u * segments > table.size()) return false;
    for (uint16_t i = 0; i < segments; ++i) {
      const char32_t first = cmap.U16(starts + 2u * i), last = cmap.U16(ends + 2u * i);
      const int32_t delta = cmap.I16(deltas + 2u * i);
      const uint16_t rangeOffset = cmap.U16(offsets + 2u * i);
      // The format closes its list with a segment at 0xFFFF, which is no character.
      if (first > last || first == 0xFFFF) continue;
      if (rangeOffset == 0) {
        // Sums wrap at 16 bits: first 0x20 with delta -29 gives glyph 3.
        ranges_.push_back({first, last, static_cast<uint32_t>((first + delta) & 0xFFFF), false, 0});
        continue;
      }
      // The range offset counts from its own position in the array.
      const size_t glyphsAt = offsets + 2u * i + rangeOffset;
      const uint32_t start = static_cast<uint32_t>(glyphTable_.size());
      for (char32_t c = first; c <= last; ++c) {
        const size_t at = glyphsAt + 2u * (c - first);
        // An entry past the table's end becomes glyph 0 without marking the reader bad.
        glyphTable_.push_back(at + 2 <= table.size() ? cmap.U16(at) : 0);
      }
      ranges_.push_back({first, last, start, true, delta});
    }
  }
  // A symbol font maps its characters into U+F000..U+F0FF; text asks for them by their low byte.
  if (symbol) {
    // Collected apart, since growing `ranges_` while iterating over it would invalidate the loop.
    // The originals stay, so 0x41 and U+F041 both find the glyph.
    std::vector<Range> low;
    for (const Range& range : ranges_) {
      if (range.last < 0xF000 || range.first > 0xF0FF) continue;
      Range moved = range;
      const char32_t from = std::max<char32_t>(range.first, 0xF000);
      // A range beginning below U+F000 loses its front, so its start advances by as many glyphs.
      if (moved.table)
        moved.start += from - range.first;
      else
        moved.start = (moved.start + (from - range.first)) & 0xFFFF;
      moved.first = from - 0xF000;
      moved.last = std::min<char32_t>(range.last, 0xF0FF) - 0xF000;
      low.push_back(moved);
    }
    ranges_.insert(ranges_.end(), low.begin(), low.end());
  }
  // `Lookup` does a binary search on `first`.
  std::sort(ranges_.begin(), ranges_.end(),
            [](const Range& a, const Range& b) { return a.first < b.first; });
  return !cmap.bad();
}

uint16_t SfntFont::GlyphFor(char32_t c) const {
  return c < 256 ? latin_[c] : Lookup(c);
}

uint16_t SfntFont::Lookup(char32_t c) const {
  // Finds the first range starting after `c`; the one before it is the only candidate tested.
  auto it = std::upper_bound(ranges_.begin(), ranges_.end(), c,
                             [](char32_t v, const Range& range) { return v < range.first; });
  if (it == ranges_.begin()) return 0;
  --it;
  if (c > it->last) return 0;
  uint32_t g;
  if (it->table) {
    const uint16_t raw = glyphTable_[it->start + (c - it->first)];
    // A raw 0 means missing and must not have the delta added.
    g = raw ? (raw + it->delta) & 0xFFFF : 0;
  } else {
    g = (it->start + (c - it->first)) & 0xFFFF;
  }
  // A glyph beyond the count becomes 0, so results can index the advances.
  return static_cast<uint16_t>(g < static_cast<uint32_t>(glyphCount_) ? g : 0);
}

int SfntFont::Advance(uint16_t glyph) const {
  return glyph < advances_.size() ? advances_[glyph] : 0;
}

std::string_view SfntFont::GlyphData(uint16_t glyph) const {
  if (!hasTrueTypeOutlines() || glyph >= glyphCount_) return {};
  BigEndian loca(std::string_view(bytes_).substr(loca_.first, loca_.second));
  // Short entries hold half the offset: 50 means byte 100.
  const uint32_t from = longLoca_ ? loca.U32(4u * glyph) : 2u * loca.U16(2u * glyph);
  const uint32_t to = longLoca_ ? loca.U32(4u * glyph + 4) : 2u * loca.U16(2u * glyph + 2);
  // Equal offsets mean an empty glyph; reversed ones, or an end beyond the table, also give an
  // empty view.
  if (loca.bad() || from >= to || to > glyf_.second) return {};
  return std::string_view(bytes_).substr(glyf_.first + from, to - from);
}

}  // namespace quavel
