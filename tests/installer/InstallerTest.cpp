/*
 * Puts each test on private ground and gives it tools to look at the result. SetUp makes the
 * medium and home folders in the scratch directory, saves the environment and points it at them;
 * TearDown puts the saved values back before the base class finishes. In between, tests write
 * scripts and data with the static helpers, run installer steps against a RecordingProgress, and
 * read its events or the installed files.
 */
#include "tests/installer/InstallerTest.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace quavel::test {

namespace {

// The variables that lead the steps to the user's folders and fontconfig's cache.
const char* const kEnvironment[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                    "FONTCONFIG_FILE"};

}  // namespace

void RecordingProgress::SetFile(const std::string& text) {
  currentFile_ = text;
  events.push_back(std::string("file:") + text);
}

// The event is recorded before the flag is raised, so the log still holds the bar that triggered
// the cancel. The file text must equal `cancelAtFile` in full, and an empty one never cancels.
void RecordingProgress::SetFileBar(int value) {
  events.push_back(std::string("bar:") + std::to_string(value));
  if (!cancelAtFile.empty() && currentFile_ == cancelAtFile) cancel = true;
}

std::vector<std::string> RecordingProgress::Of(const std::string& kind) const {
  std::vector<std::string> values;
  // The colon belongs to the prefix, so a kind matches only as a whole word. An event such as
  // "file:" yields an empty string, not a missing entry.
  const std::string prefix = kind + ":";
  for (const std::string& event : events) {
    if (event.compare(0, prefix.size(), prefix) == 0) values.push_back(event.substr(prefix.size()));
  }
  return values;
}

void InstallerTest::SetUp() {
  ScratchDirTest::SetUp();
  medium = P("medium");
  home = P("home");
  std::filesystem::create_directories(medium);
  std::filesystem::create_directories(home);
  for (const char* name : kEnvironment) {
    const char* value = std::getenv(name);
    // nullopt keeps "not set" apart from "set but empty", which TearDown needs to restore either
    // state. The XDG variables then stay unset, so their defaults below HOME apply.
    savedEnv_[name] = value == nullptr ? std::nullopt : std::optional<std::string>(value);
    ::unsetenv(name);
  }
  ::setenv("HOME", home.c_str(), 1);
  // fontconfig caches the test's font folder inside the test's home, nowhere else.
  const std::string config = P("fonts.conf");
  std::string xml = "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>";
  xml += home;
  xml += "/.local/share/fonts</dir>\n<cachedir>";
  xml += home;
  xml += "/.cache/fontconfig</cachedir>\n</fontconfig>\n";
  WriteFile(config, xml);
  ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
}

void InstallerTest::TearDown() {
  for (const auto& [name, value] : savedEnv_) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  ScratchDirTest::TearDown();
}

void InstallerTest::WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(out.good()) << path;
}

std::string InstallerTest::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string InstallerTest::Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  // Values run from 0 to 250. Byte 0 is 0 and byte 4096 is (28672 + 1) % 251 = 59, so a copy that
  // repeats or swaps neighbouring 4096-byte blocks differs from the original.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 4096) % 251);
  return bytes;
}

std::string InstallerTest::Script(const std::vector<std::string>& lines,
                                  const std::string& lineEnd) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += lineEnd;
  }
  return text;
}

std::string InstallerTest::AppLauncher(const std::string& title) const {
  std::string path = home;
  path += "/.local/share/applications/";
  path += title;
  path += ".desktop";
  return path;
}

bool InstallerTest::HaveFcCache() {
  const char* path = std::getenv("PATH");
  // An unset PATH gives no folders and so false; empty entries are skipped.
  std::stringstream folders(path == nullptr ? "" : path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && ::access((folder + "/fc-cache").c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace quavel::test
