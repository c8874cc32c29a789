/*
 * Builds the file in one growing string and notes the byte offset at which each object starts. An
 * object gets its number from Reserve and its text later through Begin, so objects can refer to
 * others that are not written yet. AddPage writes a page at once; what depends on all pages, such
 * as the fonts, the page tree and the cross-reference table, waits for Finish. The index from
 * LoadFont ties the parts together: pages name the font by it, UseGlyph collects glyphs under it,
 * and WriteFont writes what was collected. Finish moves the string out, so it has to be the last
 * call.
 */
#include "pdf/PdfDocument.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

#include "base/Codepage850.h"
#include "pdf/PdfNumbers.h"
#include "pdf/TrueTypeSubset.h"

namespace quavel::pdf {
namespace {

// zlib's fastest level: pages of drawing commands still shrink to a fifth, at a fraction of
// the time of the default level.
std::string Deflate(std::string_view data) {
  // compressBound is the most zlib can need for this input, so the buffer cannot be too small.
  // `size` goes in as the capacity and comes back as the length written.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                Z_BEST_SPEED) != Z_OK) {
    // Empty means failure: a zlib stream has a header and a checksum even for empty input.
    // WriteStream then stores the data uncompressed.
    return {};
  }
  out.resize(size);
  return out;
}

// Four digits, highest first; bits above the low 16 are dropped. 0x1F becomes 001F.
void AppendHex4(std::string& out, uint32_t v) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out += Digits[(v >> shift) & 0xF];
}

// A character as UTF-16 code units in hex.
void AppendUtf16Hex(std::string& out, char32_t c) {
  // Characters above U+FFFF need a surrogate pair: U+1D11E less 0x10000 is 0xD11E, whose upper
  // bits give D834 and whose lower ten bits give DD1E.
  if (c >= 0x10000 && c <= 0x10FFFF) {
    c -= 0x10000;
    AppendHex4(out, 0xD800 + (c >> 10));
    AppendHex4(out, 0xDC00 + (c & 0x3FF));
  } else {
    AppendHex4(out, c > 0xFFFF ? 0xFFFD : c);
  }
}

// The six capital letters that mark a font as a subset, different for each font of a file.
std::string SubsetTag(int index, const std::string& name) {
  // An FNV-1a hash of the name, shifted by the font's index, so the same fonts in the same order
  // get the same tags in each run.
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  h += static_cast<uint32_t>(index) * 7919u;
  std::string tag;
  // Six base-26 digits, lowest first: h = 27 gives BBAAAA.
  for (int i = 0; i < 6; ++i) {
    tag += static_cast<char>('A' + h % 26);
    h /= 26;
  }
  tag += '+';
  return tag;
}

// Maps the glyph numbers that stand in the page text back to characters for searching and copying.
// The code space is two bytes wide, to match the four hex digits per glyph in the page content.
std::string ToUnicodeCMap(const std::vector<bool>& used, const std::vector<char32_t>& characters) {
  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // A used glyph whose character is 0 has nothing to map to and is left out.
  std::vector<uint16_t> glyphs;
  for (size_t g = 0; g < used.size(); ++g)
    if (used[g] && characters[g] != 0) glyphs.push_back(static_cast<uint16_t>(g));
  // A bfchar block may hold at most 100 entries, so 250 glyphs go out as blocks of 100, 100 and
  // 50.
  for (size_t first = 0; first < glyphs.size(); first += 100) {
    const size_t n = std::min<size_t>(100, glyphs.size() - first);
    AppendInteger(map, static_cast<int64_t>(n));
    map += " beginbfchar\n";
    for (size_t i = first; i < first + n; ++i) {
      map += '<';
      AppendHex4(map, glyphs[i]);
      map += "> <";
      AppendUtf16Hex(map, characters[glyphs[i]]);
      map += ">\n";
    }
    map += "endbfchar\n";
  }
  map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return map;
}

}  // namespace

PdfDocument::PdfDocument(double pageWidth, double pageHeight)
    : width_(pageWidth), height_(pageHeight) {
  // Object 0 is the head of the free list in a PDF, so real numbers start at 1.
  offsets_.push_back(0);
  // The four bytes above 127 in the comment tell other programs that the file is binary.
  out_ = "%PDF-1.6\n%\xE2\xE3\xCF\xD3\n";
  // These numbers are fixed before the first page, because each page refers to the page tree and
  // the resources, which are written in Finish.
  catalog_ = Reserve();
  pageTree_ = Reserve();
  resources_ = Reserve();
  info_ = Reserve();
}

// Each number handed out needs a Begin before Finish writes the table; otherwise its entry would
// keep offset 0.
int PdfDocument::Reserve() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size() - 1);
}

// The offset is taken before anything is appended, as it must point at the object's number. The
// caller writes the body and the closing endobj.
void PdfDocument::Begin(int object) {
  offsets_[object] = out_.size();
  AppendInteger(out_, object);
  out_ += " 0 obj\n";
}

// /Length counts the bytes as stored, after compression, without the line break before endstream.
void PdfDocument::WriteStream(int object, std::string_view dictionary, std::string_view data) {
  const std::string packed = Deflate(data);
  const bool deflated = !packed.empty() || data.empty();
  const std::string_view bytes = deflated ? std::string_view(packed) : data;
  Begin(object);
  out_ += "<< ";
  out_ += dictionary;
  out_ += deflated ? " /Filter /FlateDecode /Length " : " /Length ";
  AppendInteger(out_, static_cast<int64_t>(bytes.size()));
  out_ += " >>\nstream\n";
  out_ += bytes;
  out_ += "\nendstream\nendobj\n";
}

// The path is the key, so asking again returns the same index. A failed load leaves no entry and
// is tried anew at the next call.
int PdfDocument::LoadFont(const std::string& path) {
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i].path == path) return static_cast<int>(i);
  std::optional<SfntFont> file = SfntFont::Load(path);
  if (!file) return -1;
  DocumentFont font;
  font.path = path;
  // The font lives on the heap, so references from Font() stay valid when fonts_ grows and moves
  // its elements.
  font.file = std::make_unique<SfntFont>(std::move(*file));
  font.used.assign(font.file->glyphCount(), false);
  font.characters.assign(font.file->glyphCount(), 0);
  fonts_.push_back(std::move(font));
  return static_cast<int>(fonts_.size() - 1);
}

void PdfDocument::AddPage(std::string_view content) {
  const int page = Reserve(), contents = Reserve();
  WriteStream(contents, "", content);
  Begin(page);
  out_ += "<< /Type /Page /Parent ";
  AppendInteger(out_, pageTree_);
  out_ += " 0 R /MediaBox [0 0 ";
  Put(out_, width_);
  AppendNumber(out_, height_);
  out_ += "] /Resources ";
  AppendInteger(out_, resources_);
  out_ += " 0 R /Contents ";
  AppendInteger(out_, contents);
  out_ += " 0 R >>\nendobj\n";
  pages_.push_back(page);
}

// Writes the five objects of one font: the Type0 font under the number the caller reserved, its
// CID font, descriptor, font file and ToUnicode map.
void PdfDocument::WriteFont(int index, int object) {
  const DocumentFont& f = fonts_[index];
  const SfntFont& font = *f.file;
  // PDF measures glyphs in thousandths of the font size: 1024 units of 2048 per em become 500.
  const double toThousand = 1000.0 / font.unitsPerEm();
  const bool trueType = font.hasTrueTypeOutlines();
  const int cidFont = Reserve(), descriptor = Reserve(), file = Reserve(), toUnicode = Reserve();
  std::string name = trueType ? SubsetTag(index, font.postScriptName()) : std::string();
  name += font.postScriptName();

  // Collected in ascending order, on which the runs in the width array rely.
  std::vector<uint16_t> glyphs;
  for (size_t g = 0; g < f.used.size(); ++g)
    if (f.used[g]) glyphs.push_back(static_cast<uint16_t>(g));

  Begin(object);
  out_.append("<< /Type /Font /Subtype /Type0 /BaseFont /").append(name);
  // Identity-H makes each two-byte code in the page text the CID itself, here the glyph number, so
  // the embedded file has to keep its glyph numbers.
  out_ += " /Encoding /Identity-H /DescendantFonts [";
  AppendInteger(out_, cidFont);
  out_ += " 0 R] /ToUnicode ";
  AppendInteger(out_, toUnicode);
  out_ += " 0 R >>\nendobj\n";

  Begin(cidFont);
  out_ += trueType ? "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /"
                   : "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /";
  out_ += name;
  out_ += " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>";
  out_ += " /FontDescriptor ";
  AppendInteger(out_, descriptor);
  out_ += " 0 R";
  if (trueType) out_ += " /CIDToGIDMap /Identity";
  out_ += " /DW 0 /W [";
  // Runs of consecutive glyphs share one list of widths.
  for (size_t i = 0; i < glyphs.size();) {
    // Glyphs 5, 6, 7 and 12 give two runs: 5 with three widths, then 12 with one.
    size_t end = i + 1;
    while (end < glyphs.size() && glyphs[end] == glyphs[end - 1] + 1) ++end;
    Put(out_, glyphs[i]);
    out_ += '[';
    for (size_t k = i; k < end; ++k) {
      AppendNumber(out_, font.Advance(glyphs[k]) * toThousand);
      if (k + 1 < end) out_ += ' ';
    }
    out_ += "] ";
    i = end;
  }
  out_ += "] >>\nendobj\n";

  // Symbolic (4) or nonsymbolic (32), one of the two: a font that has glyphs but none for 'a'
  // counts as symbolic. The others are serif (2), fixed pitch (1) and italic (64).
  int flags = font.glyphCount() > 0 && font.GlyphFor('a') == 0 ? 4 : 32;
  if (font.serif()) flags |= 2;
  if (font.fixedPitch()) flags |= 1;
  if (font.italicAngle() != 0.0) flags |= 64;
  Begin(descriptor);
  out_.append("<< /Type /FontDescriptor /FontName /").append(name).append(" /Flags ");
  AppendInteger(out_, flags);
  out_ += " /FontBBox [";
  for (int i = 0; i < 4; ++i) Put(out_, font.boundingBox()[i] * toThousand);
  out_ += "] /ItalicAngle ";
  Put(out_, font.italicAngle());
  out_ += "/Ascent ";
  Put(out_, font.ascender() * toThousand);
  out_ += "/Descent ";
  Put(out_, font.descender() * toThousand);
  out_ += "/CapHeight ";
  Put(out_, font.capHeight() * toThousand);
  out_ += trueType ? "/StemV 80 /FontFile2 " : "/StemV 80 /FontFile3 ";
  AppendInteger(out_, file);
  out_ += " 0 R >>\nendobj\n";

  if (trueType) {
    const std::string subset = SubsetTrueType(font, glyphs);
    // /Length1 is the size of the font before compression, unlike the /Length that WriteStream
    // adds.
    WriteStream(file, "/Length1 " + std::to_string(subset.size()), subset);
  } else {
    // An OpenType font with CFF outlines goes in whole: it is small (the music font) and its
    // outlines stay exactly as drawn.
    WriteStream(file, "/Subtype /OpenType", font.bytes());
  }
  WriteStream(toUnicode, "", ToUnicodeCMap(f.used, f.characters));
}

std::string PdfDocument::Finish(std::string_view titleUtf8, std::string_view creator) {
  // Fonts no page used (a face set up but never written in) stay out of the file.
  std::vector<int> fontObjects(fonts_.size(), 0);
  // Done before the table is written, since WriteFont reserves more objects. A 0 in fontObjects
  // marks a skipped font, as no real object has that number.
  for (size_t i = 0; i < fonts_.size(); ++i) {
    if (std::find(fonts_[i].used.begin(), fonts_[i].used.end(), true) == fonts_[i].used.end())
      continue;
    fontObjects[i] = Reserve();
    WriteFont(static_cast<int>(i), fontObjects[i]);
  }

  Begin(resources_);
  out_ += "<< /ProcSet [/PDF /Text] /Font <<";
  for (size_t i = 0; i < fonts_.size(); ++i) {
    if (fontObjects[i] == 0) continue;
    out_ += " /";
    // The name comes from the index in fonts_, as in the pages, so a skipped font leaves a gap:
    // F0, F2.
    AppendResourceName(out_, static_cast<int>(i));
    out_ += ' ';
    AppendInteger(out_, fontObjects[i]);
    out_ += " 0 R";
  }
  out_ += " >> >>\nendobj\n";

  Begin(pageTree_);
  out_ += "<< /Type /Pages /Count ";
  AppendInteger(out_, static_cast<int64_t>(pages_.size()));
  out_ += " /Kids [";
  for (int page : pages_) {
    AppendInteger(out_, page);
    out_ += " 0 R ";
  }
  out_ += "] >>\nendobj\n";

  Begin(catalog_);
  out_ += "<< /Type /Catalog /Pages ";
  AppendInteger(out_, pageTree_);
  out_ += " 0 R >>\nendobj\n";

  // Document texts as UTF-16 with a byte order mark, so that any character survives.
  auto textString = [](std::string_view utf8) {
    // A hex string needs no escaping of brackets or backslashes: "A" becomes <FEFF0041>.
    std::string s = "<FEFF";
    for (size_t i = 0; i < utf8.size();) AppendUtf16Hex(s, NextCodePoint(utf8, i));
    s += '>';
    return s;
  };
  char date[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  if (gmtime_r(&now, &utc)) std::strftime(date, sizeof date, "D:%Y%m%d%H%M%SZ", &utc);
  Begin(info_);
  out_.append("<< /Title ").append(textString(titleUtf8));
  out_.append(" /Creator ").append(textString(creator));
  out_.append(" /Producer ").append(textString(creator));
  out_.append(" /CreationDate (").append(date).append(") >>\nendobj\n");

  // Taken before the word xref is appended, because startxref has to point at it. No object may be
  // added from here on.
  const size_t xref = out_.size();
  out_ += "xref\n0 ";
  AppendInteger(out_, static_cast<int64_t>(offsets_.size()));
  out_ += "\n0000000000 65535 f \n";
  for (size_t i = 1; i < offsets_.size(); ++i) {
    char line[24];
    // Readers find entries by position, so each must be exactly 20 bytes: ten digits, a space,
    // five digits, a space, the letter n, a space and the line break.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets_[i]);
    out_ += line;
  }
  out_ += "trailer\n<< /Size ";
  AppendInteger(out_, static_cast<int64_t>(offsets_.size()));
  out_ += " /Root ";
  AppendInteger(out_, catalog_);
  out_ += " 0 R /Info ";
  AppendInteger(out_, info_);
  out_ += " 0 R >>\nstartxref\n";
  AppendInteger(out_, static_cast<int64_t>(xref));
  out_ += "\n%%EOF\n";
  return std::move(out_);
}

}  // namespace quavel::pdf
