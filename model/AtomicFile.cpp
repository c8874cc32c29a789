/*
 * Replaces files through a temporary sibling and reads whole files into memory.
 * WriteFileAtomically does the replacement in one call, while AtomicReplacement creates the
 * temporary file up front, closes it and keeps its name until Commit flushes and renames it. Both
 * keep the same order: data to disk, rename, then a flush of the directory. The readers accept
 * regular files only.
 */
#include "model/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace quavel {
namespace {

// A bare file name has an empty parent path, so "." stands in: the temporary name and the later
// open both need a directory.
std::string DirectoryOf(const std::string& path) {
  const auto parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

bool WriteAll(int fd, std::string_view bytes, const WriteFunction& write) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write ? write(fd, bytes.data() + done, bytes.size() - done)
                            : ::write(fd, bytes.data() + done, bytes.size() - done);
    // A signal that arrived before anything was written is no failure; the same range is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;  // no progress: a full disk
      return false;
    }
    // A short write only moves the start: if 4096 of 10000 bytes went out, the next call gets the
    // other 5904.
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error,
                         const WriteFunction& write) {
  const std::string dir = DirectoryOf(path);
  std::string temp = dir + "/." + std::filesystem::path(path).filename().string() + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  // The reason is taken from errno before unlink, which may overwrite it.
  auto fail = [&](bool removeTemp) {
    if (error) *error = std::strerror(errno);
    if (removeTemp) unlink(temp.c_str());
    return false;
  };
  if (fd < 0) return fail(false);
  // mkstemp makes the file 0600: keep the permissions of the file we replace, or the usual.
  struct stat old {};
  fchmod(fd, stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (!WriteAll(fd, bytes, write) || fsync(fd) != 0) {
    // close may change errno, but the caller should see why the write or flush failed.
    const int saved = errno;
    close(fd);
    errno = saved;
    return fail(true);
  }
  if (close(fd) != 0) return fail(true);
  if (rename(temp.c_str(), path.c_str()) != 0) return fail(true);
  // The rename is a change to the directory, so that is flushed too. Failures here are ignored
  // because the target has already been replaced.
  const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

AtomicReplacement::AtomicReplacement(const std::string& path) : path_(path) {
  std::string temp =
      DirectoryOf(path) + "/." + std::filesystem::path(path).filename().string() + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    error_ = std::strerror(errno);
    return;
  }
  struct stat old {};
  fchmod(fd, stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
  close(fd);
  // Set only once the file exists: an empty temp_ tells the destructor and Commit that there is
  // nothing to remove or rename.
  temp_ = std::move(temp);
}

AtomicReplacement::~AtomicReplacement() {
  if (!temp_.empty()) unlink(temp_.c_str());
}

bool AtomicReplacement::Commit() {
  if (temp_.empty()) return false;
  const int fd = open(temp_.c_str(), O_RDONLY);
  const bool flushed = fd >= 0 && fsync(fd) == 0;
  if (fd >= 0) close(fd);
  if (!flushed || rename(temp_.c_str(), path_.c_str()) != 0) {
    error_ = std::strerror(errno);
    return false;
  }
  // The temporary name is gone now. Clearing it stops the destructor from unlinking it and makes a
  // second Commit return false.
  temp_.clear();
  const int dirFd = open(DirectoryOf(path_).c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  // A directory opens like a file here but has no size to read.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  in.seekg(0, std::ios::beg);
  bytes.resize(static_cast<size_t>(size));
  in.read(bytes.data(), size);
  return static_cast<bool>(in) || in.gcount() == size;
}

// Hands over the new buffer only after the full size was read, so a failure leaves the old
// contents of `bytes` alone.
bool ReadWholeFile(const std::string& path, FileBytes& bytes) {
  // Without O_NONBLOCK a FIFO would wait here for a writer; only a regular file is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (ok) {
    const auto size = static_cast<size_t>(info.st_size);
    auto data = std::make_unique_for_overwrite<char[]>(size);
    size_t done = 0;
    while (done < size) {
      const ssize_t n = ::read(fd, data.get() + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // an error, or the file got shorter
      done += static_cast<size_t>(n);
    }
    ok = done == size;
    if (ok) {
      bytes.data_ = std::move(data);
      bytes.size_ = size;
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace quavel
