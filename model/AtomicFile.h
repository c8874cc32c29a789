// Replaces a file without ever destroying the previous one: the bytes go to a temporary file
// in the same directory, which is flushed and then renamed over the target.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quavel {

// Writes up to `size` bytes to `fd`, like ::write. Tests pass one that fails or writes short.
using WriteFunction = std::function<ssize_t(int fd, const void* data, size_t size)>;

// Returns true when `path` now holds exactly `bytes`. On failure the old file is untouched,
// no temporary file is left and `error` holds the system's reason.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error,
                         const WriteFunction& write = {});

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace quavel
