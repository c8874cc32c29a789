// Replaces a file without ever destroying the previous one: the bytes go to a temporary file
// in the same directory, which is flushed and then renamed over the target.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quavel {

// Writes up to `size` bytes to `fd`, like ::write. Tests pass one that fails or writes short.
using WriteFunction = std::function<ssize_t(int fd, const void* data, size_t size)>;

// Returns true when `path` now holds exactly `bytes`. On failure the old file is untouched,
// no temporary file is left, `error` holds the system's reason and errno its number (EINVAL:
// the target is neither a regular file nor missing). A symbolic link stays a link: its final
// target is replaced, with the temporary file beside it and its permissions kept.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error,
                         const WriteFunction& write = {});

// The file a path finally names after following symbolic links (the path itself when it is
// no link). Fails with ELOOP for a circle of links.
bool FinalTarget(const std::string& path, std::string& target);

// Whether both paths name the same existing file (also through links or as hard links).
bool SameFile(const std::string& a, const std::string& b);

// Removes the temporary files that programs no longer running left beside the final target
// of `path` while writing it (after a kill during a save).
void RemoveLeftoverTemporaries(const std::string& path);

// From now on SIGINT, SIGTERM and SIGHUP first remove the temporary files being written, then
// end the program as the signal would have. A signal the program ignores stays ignored.
void RemoveTemporariesOnSignals();

// A temporary file in the directory of `path` for a producer that writes it by name (an
// offline renderer), then `Commit` flushes it and renames it over `path`. Until then the old
// file is untouched; an uncommitted temporary file is removed when this goes. Links are
// followed as by `WriteFileAtomically`.
class AtomicReplacement {
 public:
  explicit AtomicReplacement(const std::string& path);
  ~AtomicReplacement();
  AtomicReplacement(const AtomicReplacement&) = delete;
  AtomicReplacement& operator=(const AtomicReplacement&) = delete;

  // False when no temporary file could be made (`error` says why).
  bool ok() const { return !temp_.empty(); }
  const std::string& tempPath() const { return temp_; }
  const std::string& error() const { return error_; }
  // Flushes the temporary file to disk and puts it in place of the target.
  bool Commit();

 private:
  std::string path_, temp_, error_;
  int slot_ = -1;  // where the signal handlers find the temporary file
};

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// A whole file's bytes for a loader that reads them once: unlike a std::string's, the buffer is
// not zeroed before the file is read into it.
class FileBytes {
 public:
  std::string_view view() const { return {data_.get(), size_}; }

 private:
  friend bool ReadWholeFile(const std::string& path, FileBytes& bytes);
  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
};

// The same into a FileBytes; false when the file cannot be opened or read.
bool ReadWholeFile(const std::string& path, FileBytes& bytes);

}  // namespace quavel
