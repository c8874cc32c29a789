/*
 * Gets the score's XML text out of a file's bytes, deciding by the leading bytes rather than the
 * file name whether they are a zip archive. Plain bytes are passed on after a size check. For an
 * archive, Unzip checks the entry names, asks the container entry for the root file, falls back to
 * the first score-like entry when it learns no name, and unpacks the chosen entry up to the limit.
 * Failures come back as a message with ok left false.
 */
#include "musicxml/ScoreContainer.h"

#include <zip.h>

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "midi/TrackChunkParser.h"
#include "musicxml/MusicXmlMessages.h"

namespace quavel {
namespace {

constexpr size_t kMaxContainerBytes = size_t{1} << 20;

std::string TooLarge() {
  return midi_chunk::FormatCount(MsgXmlTooLarge, static_cast<int>(MaxScoreTextBytes >> 20));
}

// zip_discard closes the archive without trying to write anything back.
struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// A name that would lie outside the archive's folder if it were unpacked.
bool EscapesFolder(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return true;
  if (name.size() > 1 && name[1] == ':') return true;  // a drive letter
  size_t start = 0;
  // Splits at both kinds of slash and compares whole segments, so "a/../b" is refused while "a..b"
  // passes. Stepping past the separator ends the loop once the last segment is done.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// Reads one entry, at most `limit` bytes: more than that, whatever the archive claims, is an
// error (the sizes in a zip directory are not to be trusted).
bool ReadEntry(zip_t* archive, zip_int64_t index, size_t limit, std::string& out, bool& tooLarge) {
  tooLarge = false;
  std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, index, 0));
  if (!file) return false;
  out.clear();
  char buffer[1 << 16];
  for (;;) {
    const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) return true;
    // Tested before appending, so `out` never grows beyond the limit.
    if (out.size() + static_cast<size_t>(n) > limit) {
      tooLarge = true;
      return false;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
}

// The root file META-INF/container.xml names; empty when it names none.
std::string RootFileName(const std::string& containerXml) {
  pugi::xml_document doc;
  if (!doc.load_buffer(containerXml.data(), containerXml.size())) return {};
  // Takes the first entry with the MusicXML type or none, passing over other renditions of the
  // score. Unreadable XML also yields an empty name, which leaves the caller its fallback.
  for (pugi::xml_node root : doc.child("container").child("rootfiles").children("rootfile")) {
    const std::string media = root.attribute("media-type").as_string();
    if (media.empty() || media == "application/vnd.recordare.musicxml+xml")
      return root.attribute("full-path").as_string();
  }
  return {};
}

bool IsScoreName(std::string_view name) {
  auto endsWith = [&](std::string_view end) {
    return name.size() >= end.size() && name.substr(name.size() - end.size()) == end;
  };
  // META-INF is excluded because container.xml itself ends in ".xml". The comparison is
  // case-sensitive.
  return name.rfind("META-INF/", 0) != 0 && (endsWith(".musicxml") || endsWith(".xml"));
}

ScoreText Unzip(const std::string& bytes) {
  ScoreText result;
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the buffer with the caller: libzip reads from `bytes` directly, so they must
  // outlive the archive.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) {
    zip_error_fini(&error);
    result.message = MsgXmlBadZip;
    return result;
  }
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
  zip_error_fini(&error);
  if (!archive) {
    // A successful open takes over the source; after a failed one it still has to be freed here.
    zip_source_free(source);
    result.message = MsgXmlBadZip;
    return result;
  }
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  zip_int64_t container = -1, firstScore = -1;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
    if (!name) continue;
    // One bad name refuses the whole archive, even if that entry would not be read.
    if (EscapesFolder(name)) {
      result.message = MsgXmlZipBadPath;
      return result;
    }
    if (std::string_view(name) == "META-INF/container.xml") container = i;
    if (firstScore < 0 && IsScoreName(name)) firstScore = i;
  }
  zip_int64_t score = firstScore;
  bool tooLarge = false;
  if (container >= 0) {
    std::string containerXml;
    if (!ReadEntry(archive.get(), container, kMaxContainerBytes, containerXml, tooLarge)) {
      result.message = tooLarge ? TooLarge() : std::string(MsgXmlBadZip);
      return result;
    }
    const std::string root = RootFileName(containerXml);
    if (!root.empty()) {
      if (EscapesFolder(root)) {
        result.message = MsgXmlZipBadPath;
        return result;
      }
      // A named root file replaces the fallback even when the archive lacks it: the lookup then
      // gives -1 and the import is refused.
      score = zip_name_locate(archive.get(), root.c_str(), 0);
    }
  }
  if (score < 0) {
    result.message = MsgXmlZipNoScore;
    return result;
  }
  if (!ReadEntry(archive.get(), score, MaxScoreTextBytes, result.xml, tooLarge)) {
    // Drops the part read before the failure, so no truncated score is handed on.
    result.xml.clear();
    result.message = tooLarge ? TooLarge() : std::string(MsgXmlBadZip);
    return result;
  }
  result.ok = true;
  return result;
}

// True when the bytes start as a zip archive does.
bool LooksLikeZip(std::string_view bytes) {
  return bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}

}  // namespace

ScoreText ScoreTextOf(std::string bytes) {
  if (LooksLikeZip(bytes)) return Unzip(bytes);
  ScoreText result;
  // Zip bytes do not reach this check; their limit applies to the unpacked text.
  if (bytes.size() > MaxScoreTextBytes) {
    result.message = TooLarge();
    return result;
  }
  result.ok = true;
  result.xml = std::move(bytes);
  return result;
}

}  // namespace quavel
