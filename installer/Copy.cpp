/*
 * Copies a file through a fixed buffer, moving the progress bar and watching the cancel flag as it
 * goes. Copy checks and opens both files, leaves the transfer to CopyBlocks, then closes them and
 * passes on the permissions. A failure once the target is open, even in closing it or setting
 * permissions, removes the target.
 */
#include "installer/Copy.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace quavel {

namespace {

// Copies the open files block by block; false on any short read or write or a cancel.
bool CopyBlocks(std::FILE* in, std::FILE* out, std::uintmax_t size, InstProgress& progress,
                const std::atomic<bool>& cancel) {
  std::array<char, kCopyBlock> Buffer;
  // A file of 10000 bytes gives 2 blocks and a rest of 1808; a rest of 0 passes the checks below,
  // as both calls then return 0.
  const std::uintmax_t blocks = size / kCopyBlock;
  const std::size_t rest = static_cast<std::size_t>(size % kCopyBlock);
  for (std::uintmax_t i = 0; i < blocks; ++i) {
    if (cancel.load()) return false;
    if (std::fread(Buffer.data(), 1, kCopyBlock, in) != kCopyBlock) return false;
    if (std::fwrite(Buffer.data(), 1, kCopyBlock, out) != kCopyBlock) return false;
    progress.SetFileBar(BarValue(static_cast<std::size_t>(i), static_cast<std::size_t>(blocks)));
  }
  if (cancel.load()) return false;
  if (std::fread(Buffer.data(), 1, rest, in) != rest) return false;
  if (std::fwrite(Buffer.data(), 1, rest, out) != rest) return false;
  return std::fflush(out) == 0;
}

}  // namespace

int BarValue(std::size_t i, std::size_t n) {
  // Keeps n - 1 from being zero, or from wrapping round when n is 0. With n = 3 the steps give 0,
  // 49 and 99, so the bar never reaches 100.
  if (n <= 1) return 0;
  return static_cast<int>(
      std::trunc(static_cast<double>(i) / static_cast<double>(n - 1) * 100.0 - 0.5));
}

int Copy(const std::string& source, const std::string& target, InstProgress& progress,
         const std::atomic<bool>& cancel) {
  std::error_code ec;
  // Opening the target empties it: a target that is the source would lose its contents.
  if (std::filesystem::equivalent(source, target, ec)) return -1;
  const std::uintmax_t size = std::filesystem::file_size(source, ec);
  if (ec) return -1;
  std::FILE* in = std::fopen(source.c_str(), "rb");
  if (in == nullptr) return -1;
  std::FILE* out = std::fopen(target.c_str(), "wb");
  if (out == nullptr) {
    std::fclose(in);
    return -1;
  }
  bool ok = CopyBlocks(in, out, size, progress, cancel);
  std::fclose(in);
  // fclose stands first so that it runs even after a failed copy.
  ok = std::fclose(out) == 0 && ok;
  if (ok) {
    // A program stays executable.
    std::filesystem::permissions(target, std::filesystem::status(source, ec).permissions(), ec);
    ok = !ec;
  }
  if (!ok) {
    std::filesystem::remove(target, ec);
    return -1;
  }
  return 0;
}

}  // namespace quavel
