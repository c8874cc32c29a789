/*
 * Rewrites paths as plain text, without asking the file system about them. CorrectPath turns the
 * separators first, so its later tests need to know only "/", and takes the replacement for a
 * drive or "~" from HomeDir.
 */
#include "installer/InstPath.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace quavel {

namespace {

std::string Slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace

std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
    return pw->pw_dir;
  }
  return {};
}

std::string CorrectPath(const std::string& path) {
  std::string result = Slashes(path);
  const bool drive =
      result.size() >= 2 && result[1] == ':' && std::isalpha(static_cast<unsigned char>(result[0]));
  // Only a lone "~" or "~/" counts; "~name" stays an ordinary name.
  const bool tilde =
      !result.empty() && result[0] == '~' && (result.size() == 1 || result[1] == '/');
  if (drive || tilde) {
    // With the home directory "/home/u", "C:QUAVEL\" leaves the rest "QUAVEL/"; a "/" goes in
    // between and the last one is dropped, giving "/home/u/QUAVEL".
    const std::string rest = result.substr(drive ? 2 : 1);
    result = HomeDir();
    if (!rest.empty() && rest[0] != '/') result += '/';
    result += rest;
  }
  if (!result.empty() && result.back() == '/') result.pop_back();
  return result;
}

std::string JoinPath(const std::string& base, const std::string& entry) {
  std::string path = base;
  path += '/';
  path += Slashes(entry);
  return path;
}

}  // namespace quavel
