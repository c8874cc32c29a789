/*
 * Builds a smaller TrueType file in memory, with outlines only for chosen glyphs. SubsetTrueType
 * marks the glyphs to keep, lets AddComponents mark the parts of composites, and writes the
 * outlines and their offsets anew. The directory and tables follow in tag order, and the checksum
 * over the whole file goes in last because it covers all the other bytes.
 */
#include "pdf/TrueTypeSubset.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace quavel::pdf {
namespace {

uint16_t ReadU16(std::string_view b, size_t at) {
  if (at + 2 > b.size()) return 0;
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) << 8 |
                               static_cast<unsigned char>(b[at + 1]));
}

void PutU16(std::string& out, uint16_t v) {
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v & 0xFF);
}

void PutU32(std::string& out, uint32_t v) {
  PutU16(out, static_cast<uint16_t>(v >> 16));
  PutU16(out, static_cast<uint16_t>(v & 0xFFFF));
}

void SetU32(std::string& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// Adds big-endian 32-bit words, wrapping on overflow. A short tail counts as filled with zeros: 01
// 02 03 adds 0x01020300, so the padding after a table does not change its sum.
uint32_t CheckSum(std::string_view b) {
  uint32_t sum = 0;
  for (size_t i = 0; i < b.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k)
      word = word << 8 | (i + k < b.size() ? static_cast<unsigned char>(b[i + k]) : 0u);
    sum += word;
  }
  return sum;
}

// The glyphs a composite glyph is made of.
void AddComponents(const SfntFont& font, uint16_t glyph, std::vector<bool>& keep, int depth) {
  const std::string_view data = font.GlyphData(glyph);
  // A negative contour count marks a composite; simple and empty glyphs end here. The part list
  // starts after the 10-byte glyph header.
  if (depth > 16 || data.size() < 10 || static_cast<int16_t>(ReadU16(data, 0)) >= 0) return;
  size_t at = 10;
  for (;;) {
    if (at + 4 > data.size()) return;
    const uint16_t flags = ReadU16(data, at), part = ReadU16(data, at + 2);
    // Marking a part before descending ends the recursion when composites refer to each other.
    if (part < keep.size() && !keep[part]) {
      keep[part] = true;
      AddComponents(font, part, keep, depth + 1);
    }
    // The record length depends on the flags: 0x0029 gives 4 + 4 for word arguments + 2 for a
    // single scale = 10 bytes, and its bit 0x0020 says that another part follows.
    at += 4 + ((flags & 0x0001) ? 4 : 2);
    if (flags & 0x0008) at += 2;
    else if (flags & 0x0040) at += 4;
    else if (flags & 0x0080) at += 8;
    if (!(flags & 0x0020)) return;
  }
}

}  // namespace

std::string SubsetTrueType(const SfntFont& font, std::span<const uint16_t> glyphs) {
  const int count = font.glyphCount();
  std::vector<bool> keep(count, false);
  if (count > 0) keep[0] = true;
  for (uint16_t g : glyphs)
    if (g < count) keep[g] = true;
  for (int g = 0; g < count; ++g)
    if (keep[g]) AddComponents(font, static_cast<uint16_t>(g), keep, 0);

  std::string glyf, loca;
  for (int g = 0; g < count; ++g) {
    // Dropped glyphs get an offset too: two equal offsets in a row mean an empty outline, and the
    // ids stay valid.
    PutU32(loca, static_cast<uint32_t>(glyf.size()));
    if (!keep[g]) continue;
    glyf.append(font.GlyphData(static_cast<uint16_t>(g)));
    glyf.append((4 - glyf.size() % 4) % 4, '\0');
  }
  PutU32(loca, static_cast<uint32_t>(glyf.size()));

  std::string head(font.Table("head"));
  head[50] = 0;  // long offsets in "loca"
  head[51] = 1;
  SetU32(head, 8, 0);

  // Tables in tag order, as the directory lists them.
  const std::array<std::pair<const char*, std::string>, 9> tables{{
      {"OS/2", std::string(font.Table("OS/2"))},
      {"cvt ", std::string(font.Table("cvt "))},
      {"fpgm", std::string(font.Table("fpgm"))},
      {"glyf", std::move(glyf)},
      {"head", std::move(head)},
      {"hhea", std::string(font.Table("hhea"))},
      {"hmtx", std::string(font.Table("hmtx"))},
      {"loca", std::move(loca)},
      {"maxp", std::string(font.Table("maxp"))},
  }};
  // "prep" sorts after "maxp"; kept apart so the array above stays in order.
  const std::string prep(font.Table("prep"));
  std::vector<std::pair<std::string_view, std::string_view>> present;
  for (const auto& [tag, bytes] : tables)
    if (!bytes.empty()) present.push_back({tag, bytes});
  if (!prep.empty()) present.push_back({"prep", prep});

  const uint16_t numTables = static_cast<uint16_t>(present.size());
  // The largest power of two not above the table count, for the directory's search fields: 10
  // tables give power 8 and log2 3, so 128, 3 and 32 are written.
  uint16_t power = 1, log2 = 0;
  while (power * 2 <= numTables) {
    power *= 2;
    ++log2;
  }
  std::string out;
  PutU32(out, 0x00010000u);
  PutU16(out, numTables);
  PutU16(out, static_cast<uint16_t>(power * 16));
  PutU16(out, log2);
  PutU16(out, static_cast<uint16_t>(numTables * 16 - power * 16));
  size_t offset = 12 + 16u * numTables;
  for (const auto& [tag, bytes] : present) {
    out.append(tag.data(), 4);
    PutU32(out, CheckSum(bytes));
    PutU32(out, static_cast<uint32_t>(offset));
    PutU32(out, static_cast<uint32_t>(bytes.size()));
    // Must advance by the same padding as the writing loop below: 13 bytes take up 16.
    offset += (bytes.size() + 3) / 4 * 4;
  }
  size_t headAt = 0;
  for (const auto& [tag, bytes] : present) {
    if (tag == "head") headAt = out.size();
    out.append(bytes);
    out.append((4 - bytes.size() % 4) % 4, '\0');
  }
  // The field was zeroed before any sum was taken, as the format asks. The directory comes first,
  // so headAt is 0 only when there is no "head" table.
  if (headAt) SetU32(out, headAt + 8, 0xB1B0AFBAu - CheckSum(out));
  return out;
}

}  // namespace quavel::pdf
