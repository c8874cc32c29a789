#include "installer/DeInstall.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

#include "installer/InstPath.h"
#include "installer/InstScript.h"
#include "installer/ProgObj.h"

namespace quavel {

namespace {

// How many remaining names the message lists.
constexpr std::size_t kListedNames = 20;

// True when the script entry names something inside the directory, not the directory itself
// and not a place above it.
bool InsideDir(const std::string& entry) {
  std::string slashed = entry;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  const std::filesystem::path normal =
      std::filesystem::path(slashed).relative_path().lexically_normal();
  return !normal.empty() && normal != "." && *normal.begin() != "..";
}

std::vector<std::string> ReadEntries(const InstallScript& script, const std::string& header) {
  ScriptReader file(script);
  std::vector<std::string> entries;
  const int count = file.FindSection(header) ? ReadCount(file) : 0;
  for (int i = 0; i < count; ++i) entries.push_back(LineValue(ReadLn(file, kLineLimit)));
  return entries;
}

// The path of a script entry inside the installation `dir`, or nothing when a folder on the
// way is a link that leads out of it: the real path of the entry's folder must lie inside the
// real path of the installation, so that no deletion goes through a link to the user's files.
std::optional<std::filesystem::path> InsidePath(const std::filesystem::path& realDir,
                                                const std::string& dir, const std::string& entry) {
  if (!InsideDir(entry)) return std::nullopt;
  const std::filesystem::path path = JoinPath(dir, entry);
  std::error_code ec;
  const std::filesystem::path realParent = std::filesystem::canonical(path.parent_path(), ec);
  if (ec) return std::nullopt;
  const auto [end, unused] =
      std::mismatch(realDir.begin(), realDir.end(), realParent.begin(), realParent.end());
  if (end != realDir.end()) return std::nullopt;
  return path;
}

// Removes the file entries; a link among them goes as a link, its target stays.
void RemoveFiles(const std::filesystem::path& realDir, const std::string& dir,
                 const std::vector<std::string>& files) {
  for (const std::string& line : files) {
    const auto file = InsidePath(realDir, dir, SplitFileEntry(line).target);
    if (!file) continue;
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(*file, ec))) {
      std::filesystem::remove(*file, ec);
    }
  }
}

// The created directories, deepest (last created) first; remove fails on those not empty. A
// link that stands where a directory was created goes as a link.
void RemoveDirs(const std::filesystem::path& realDir, const std::string& dir,
                const std::vector<std::string>& dirs) {
  for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) {
    const auto sub = InsidePath(realDir, dir, *it);
    if (!sub) continue;
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(*sub, ec);
    if (std::filesystem::is_directory(status) || std::filesystem::is_symlink(status)) {
      std::filesystem::remove(*sub, ec);
    }
  }
}

std::vector<std::string> Remaining(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(dir, ec))) return names;
  names.push_back(dir);
  for (std::filesystem::recursive_directory_iterator it(dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    names.push_back(it->path().string());
  }
  std::sort(names.begin() + 1, names.end());
  return names;
}

std::string RemainingMessage(const std::vector<std::string>& names) {
  std::string message = "Das Programm wurde nicht vollständig gelöscht. Noch vorhanden:";
  for (std::size_t i = 0; i < names.size() && i < kListedNames; ++i) {
    message += '\n';
    message += names[i];
  }
  if (names.size() > kListedNames) {
    message += "\nund ";
    message += std::to_string(names.size() - kListedNames);
    message += " weitere";
  }
  return message;
}

}  // namespace

DeInstallResult DeInstall(const std::string& path, const InstallState& state,
                          const std::filesystem::path& scriptDir) {
  const std::string dir = CorrectPath(path);
  const std::optional<InstallScript> script = OpenScript(scriptDir);
  std::error_code ec;
  // Only a directory that holds the product's program is taken for its installation.
  if (!script || dir.empty() || state.ExeName.empty() ||
      !std::filesystem::is_regular_file(JoinPath(dir, state.ExeName), ec)) {
    std::string refusal = "Im Verzeichnis ";
    refusal += dir;
    refusal += " ist das Programm ";
    refusal += state.ExeName;
    refusal += " nicht installiert. Es wurde nichts gelöscht.";
    return {false, refusal};
  }
  const std::filesystem::path realDir = std::filesystem::canonical(dir, ec);
  if (!ec) {
    RemoveFiles(realDir, dir, ReadEntries(*script, "[Files]"));
    RemoveDirs(realDir, dir, ReadEntries(*script, "[Dirs]"));
  }
  std::filesystem::remove(dir, ec);

  // The launcher is found as the installation wrote it: by its title.
  InstallState installed = state;
  installed.ProgPath = dir;
  std::vector<std::string> left = Remaining(dir);
  const std::vector<std::string> launchers = DestroyProgObj(CreateProgObj(installed, nullptr));
  left.insert(left.end(), launchers.begin(), launchers.end());
  if (left.empty()) return {true, "Das Programm wurde erfolgreich gelöscht."};
  return {false, RemainingMessage(left)};
}

}  // namespace quavel
