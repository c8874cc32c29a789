#include "base/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace quavel {
namespace {

std::string DirectoryOf(const std::string& path) {
  const auto parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// The start of the temporary names for `target`: short whatever the target's name (a name of
// 255 bytes must still save), and the same for every writer of that target, so that leftovers
// are found again. The process id that follows tells whether the writer still runs.
std::string TemporaryStem(const std::string& target) {
  uint32_t hash = 2166136261u;  // FNV-1a of the file name
  for (const unsigned char c : std::filesystem::path(target).filename().string()) {
    hash = (hash ^ c) * 16777619u;
  }
  char stem[32];
  std::snprintf(stem, sizeof stem, ".quavel-%08x-", hash);
  return DirectoryOf(target) + "/" + stem;
}

// The temporary files being written, for the signal handlers: a slot is read only once its
// path is complete (state 2).
constexpr int kSlots = 8;
struct TemporarySlot {
  std::atomic<int> state{0};  // 0 free, 1 being filled, 2 holds a temporary file
  char path[PATH_MAX];
};
TemporarySlot g_temporaries[kSlots];

int TrackTemporary(const std::string& temp) {
  if (temp.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = 0;
    if (g_temporaries[i].state.compare_exchange_strong(expected, 1)) {
      std::memcpy(g_temporaries[i].path, temp.c_str(), temp.size() + 1);
      g_temporaries[i].state.store(2);
      return i;
    }
  }
  return -1;
}

void UntrackTemporary(int slot) {
  if (slot >= 0) g_temporaries[slot].state.store(0);
}

extern "C" void RemoveTemporariesAndEnd(int signal) {
  const int saved = errno;
  for (TemporarySlot& slot : g_temporaries) {
    if (slot.state.load() == 2) ::unlink(slot.path);
  }
  errno = saved;
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Six letters or digits that make a temporary file's name unique.
std::string UniqueTail() {
  static std::atomic<uint64_t> counter{0};
  uint64_t x =
      counter.fetch_add(1) +
      0x9E3779B97F4A7C15u *
          static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // splitmix64: neighbouring counts give unrelated names.
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  x ^= x >> 31;
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string tail(6, 'X');
  for (char& c : tail) {
    c = kChars[x % 62];
    x /= 62;
  }
  return tail;
}

// A new temporary file for `path`'s final target, made with the target's permissions (or the
// usual ones); -1 with errno set when there is none. The file is known to the signal handlers
// (`slot`) before it exists, so that a signal arriving as it is made never leaves it behind.
int MakeTemporary(const std::string& path, std::string& target, std::string& temp, int& slot) {
  slot = -1;
  if (!FinalTarget(path, target)) return -1;
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = TemporaryStem(target) + std::to_string(::getpid()) + "-" + UniqueTail();
    slot = TrackTemporary(temp);
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      // Made 0600 like mkstemp's: keep the permissions of the file we replace, or the usual.
      fchmod(fd, exists ? (old.st_mode & 07777) : 0644);
      return fd;
    }
    const int saved = errno;
    UntrackTemporary(slot);
    slot = -1;
    errno = saved;
    if (saved != EEXIST) return -1;
  }
  return -1;
}

void SyncDirectory(const std::string& dir) {
  const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
}

bool WriteAll(int fd, std::string_view bytes, const WriteFunction& write) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write ? write(fd, bytes.data() + done, bytes.size() - done)
                            : ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;  // no progress: a full disk
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool FinalTarget(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::error_code ec;
    const std::filesystem::path link = std::filesystem::read_symlink(target, ec);
    if (ec) {
      errno = ec.value();
      return false;
    }
    target = link.is_absolute() ? link.string() : DirectoryOf(target) + "/" + link.string();
  }
  errno = ELOOP;
  return false;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void RemoveLeftoverTemporaries(const std::string& path) {
  std::string target;
  if (!FinalTarget(path, target)) return;
  const std::string stem = std::filesystem::path(TemporaryStem(target)).filename().string();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(DirectoryOf(target), ec)) {
    const std::string name = entry.path().filename().string();
    int pid = 0;
    char tail[8] = {};
    if (name.rfind(stem, 0) != 0 ||
        std::sscanf(name.c_str() + stem.size(), "%d-%7s", &pid, tail) != 2 ||
        std::strlen(tail) != 6 || pid <= 0 || pid == ::getpid()) {
      continue;
    }
    // A writer that still runs keeps its file.
    if (::kill(pid, 0) == 0 || errno == EPERM) continue;
    std::error_code ignored;
    if (entry.is_regular_file(ignored)) std::filesystem::remove(entry.path(), ignored);
  }
}

void RemoveTemporariesOnSignals() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndEnd;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error,
                         const WriteFunction& write) {
  std::string target, temp;
  int slot = -1;
  const int fd = MakeTemporary(path, target, temp, slot);
  auto fail = [&](bool removeTemp) {
    const int saved = errno;
    if (error) *error = std::strerror(saved);
    if (removeTemp) unlink(temp.c_str());
    UntrackTemporary(slot);
    errno = saved;
    return false;
  };
  if (fd < 0) return fail(false);
  if (!WriteAll(fd, bytes, write) || fsync(fd) != 0) {
    const int saved = errno;
    close(fd);
    errno = saved;
    return fail(true);
  }
  if (close(fd) != 0) return fail(true);
  if (rename(temp.c_str(), target.c_str()) != 0) return fail(true);
  UntrackTemporary(slot);
  SyncDirectory(DirectoryOf(target));
  return true;
}

AtomicReplacement::AtomicReplacement(const std::string& path) {
  std::string temp;
  const int fd = MakeTemporary(path, path_, temp, slot_);
  if (fd < 0) {
    error_ = std::strerror(errno);
    return;
  }
  close(fd);
  temp_ = std::move(temp);
}

AtomicReplacement::~AtomicReplacement() {
  if (!temp_.empty()) unlink(temp_.c_str());
  UntrackTemporary(slot_);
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
  temp_.clear();
  UntrackTemporary(slot_);
  slot_ = -1;
  SyncDirectory(DirectoryOf(path_));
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
