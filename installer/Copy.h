// Copying one file in blocks, with the file bar.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "installer/InstProgress.h"

namespace quavel {

// The copy buffer's size: a file is copied in blocks of this many bytes and a remainder.
constexpr std::size_t kCopyBlock = 4096;

// Copies `source` to `target` (created, or emptied when it exists) with the source's
// permissions, and moves the file bar after every whole block. Returns 0, or -1 when a file
// cannot be opened, both name the same file, a read or write falls short or `cancel` is set
// between blocks; a target left incomplete is removed.
int Copy(const std::string& source, const std::string& target, InstProgress& progress,
         const std::atomic<bool>& cancel);

// The bar value after step i of n: trunc(i / (n - 1) * 100 - 0.5), 0 when n is 1.
int BarValue(std::size_t i, std::size_t n);

}  // namespace quavel
