// The two records of the profile "Quavel.INI": the main window's placement ("Main Window",
// 36 bytes) and the file history ("File History", 2560 bytes), in their byte layouts. Plain
// C++: the profile file itself is read and written by the shell through QSettings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quavel {

// Nine little-endian 32-bit words. Coordinates are desktop pixels, origin at the lower left.
struct MainWindowPlacement {
  uint32_t flags = 0;  // 0x400 minimized, 0x800 maximized
  int32_t cy = 0;      // height
  int32_t cx = 0;      // width
  int32_t y = 0;       // lower left corner
  int32_t x = 0;
  uint32_t behind = 0;  // stored, not used
  uint32_t window = 0;
  uint32_t reserved[2] = {0, 0};
};
inline constexpr size_t PlacementRecordSize = 36;
inline constexpr uint32_t PlacementMinimized = 0x400;
inline constexpr uint32_t PlacementMaximized = 0x800;

std::string EncodePlacement(const MainWindowPlacement& placement);
// A record shorter than 36 bytes overlays only the bytes it has; the rest of `placement` keeps
// what it held.
void DecodePlacement(std::string_view record, MainWindowPlacement& placement);

// A window rectangle with its top left corner (y downwards), as Qt places windows.
struct TopLeftRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const TopLeftRect&, const TopLeftRect&) = default;
};
// Conversions for a desktop `desktopHeight` pixels high.
TopLeftRect TopLeftFromPlacement(const MainWindowPlacement& placement, int desktopHeight);
void PlacementFromTopLeft(const TopLeftRect& rect, int desktopHeight,
                          MainWindowPlacement& placement);

// The five most recent paths of closed songs, oldest first, filled from the front.
inline constexpr int HistoryEntries = 5;
inline constexpr size_t HistoryEntrySize = 512;
inline constexpr size_t HistoryRecordSize = HistoryEntries * HistoryEntrySize;
struct FileHistory {
  std::array<std::string, HistoryEntries> entries;  // UTF-8 paths; empty for an empty entry
};

std::string EncodeFileHistory(const FileHistory& history);
// Entry k is the NUL-terminated text at 512 × k. A short record fills only what it holds.
void DecodeFileHistory(std::string_view record, FileHistory& history);
// Whether a path fits an entry (511 bytes and its NUL).
bool FitsHistoryEntry(std::string_view path);
// Remembers the path of a closed song: untitled songs ("Unbenann...") and paths already listed
// change nothing; otherwise the path takes the first empty entry or, when all are used, the
// oldest entry drops out. Paths too long for an entry are not listed.
void UpdateFileHistory(FileHistory& history, const std::string& path);

}  // namespace quavel
