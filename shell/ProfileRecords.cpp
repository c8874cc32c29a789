/*
 * Converts the placement and the file history between their structures and fixed byte layouts,
 * flips window coordinates between the two origins, and maintains the history list. Both decoders
 * encode the structure's present content, lay the record over it and read the result back, which
 * is how short records keep old values and surplus bytes are ignored.
 */
#include "shell/ProfileRecords.h"

#include <algorithm>
#include <cstring>

#include "base/BinaryIO.h"

namespace quavel {

std::string EncodePlacement(const MainWindowPlacement& p) {
  std::string out;
  ByteWriter w(out);
  // The order of these calls is the layout, height before width and y before x; DecodePlacement
  // must read in the same order.
  w.U32(p.flags);
  w.I32(p.cy);
  w.I32(p.cx);
  w.I32(p.y);
  w.I32(p.x);
  w.U32(p.behind);
  w.U32(p.window);
  w.U32(p.reserved[0]);
  w.U32(p.reserved[1]);
  return out;
}

void DecodePlacement(std::string_view record, MainWindowPlacement& p) {
  // The record overlays the buffer byte for byte, as far as it reaches.
  std::string buffer = EncodePlacement(p);
  // An 8-byte record, for example, replaces just flags and cy.
  std::memcpy(buffer.data(), record.data(), std::min(record.size(), buffer.size()));
  ByteReader r(buffer);
  p.flags = r.U32();
  p.cy = r.I32();
  p.cx = r.I32();
  p.y = r.I32();
  p.x = r.I32();
  p.behind = r.U32();
  p.window = r.U32();
  p.reserved[0] = r.U32();
  p.reserved[1] = r.U32();
}

TopLeftRect TopLeftFromPlacement(const MainWindowPlacement& p, int desktopHeight) {
  // On a desktop 1080 high, y = 100 and cy = 600 give a top edge of 1080 - 700 = 380;
  // PlacementFromTopLeft turns 380 back into 100.
  return {p.x, desktopHeight - (p.y + p.cy), p.cx, p.cy};
}

void PlacementFromTopLeft(const TopLeftRect& rect, int desktopHeight, MainWindowPlacement& p) {
  p.x = rect.x;
  p.y = desktopHeight - (rect.y + rect.height);
  p.cx = rect.width;
  p.cy = rect.height;
}

std::string EncodeFileHistory(const FileHistory& history) {
  std::string out;
  ByteWriter w(out);
  for (const std::string& entry : history.entries) w.FixedText(entry, HistoryEntrySize);
  return out;
}

void DecodeFileHistory(std::string_view record, FileHistory& history) {
  std::string buffer = EncodeFileHistory(history);
  std::memcpy(buffer.data(), record.data(), std::min(record.size(), buffer.size()));
  for (size_t k = 0; k < history.entries.size(); ++k) {
    const std::string_view field =
        std::string_view(buffer).substr(k * HistoryEntrySize, HistoryEntrySize);
    history.entries[k] = std::string(field.substr(0, std::min(field.find('\0'), field.size())));
  }
}

bool FitsHistoryEntry(std::string_view path) {
  return path.size() < HistoryEntrySize;
}

void UpdateFileHistory(FileHistory& history, const std::string& path) {
  // An empty path must be turned away because an empty string marks a free entry.
  if (path.rfind("Unbenann", 0) == 0 || path.empty() || !FitsHistoryEntry(path)) return;
  auto& e = history.entries;
  if (std::find(e.begin(), e.end(), path) != e.end()) return;
  const auto empty = std::find(e.begin(), e.end(), std::string());
  if (empty != e.end()) {
    *empty = path;
    return;
  }
  // With a b c d e listed, f gives b c d e f: the rotation moves a to the back, where it is
  // overwritten.
  std::rotate(e.begin(), e.begin() + 1, e.end());
  e.back() = path;
}

}  // namespace quavel
