#include "installer/ProgObj.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "installer/InstPath.h"

namespace quavel {

namespace {

// A desktop entry string value: backslash and control characters escaped.
std::string EntryValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The program path as one quoted argument of an Exec line, so that blanks, quotes, "$" and
// "%" in a path from the script reach the program as its name and never as a command.
std::string ExecArgument(const std::string& path) {
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return EntryValue(quoted);
}

// The launcher's file name: the title, with no way to reach another folder.
std::string LauncherName(const std::string& title) {
  std::string name = title;
  std::replace(name.begin(), name.end(), '/', '_');
  name += ".desktop";
  return name;
}

// Reads XDG_DESKTOP_DIR from the user-dirs file, "$HOME/..." or an absolute path.
std::string ConfiguredDesktopDir(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string file = config != nullptr && *config != '\0' ? config : home + "/.config";
  file += "/user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  const std::string key = "XDG_DESKTOP_DIR=\"";
  while (std::getline(in, line)) {
    if (line.compare(0, key.size(), key) != 0 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.compare(0, 5, "$HOME") == 0) value.replace(0, 5, home);
    if (!value.empty() && value[0] == '/') return value;
  }
  return {};
}

}  // namespace

std::string DesktopDir() {
  const std::string home = HomeDir();
  std::string dir = ConfiguredDesktopDir(home);
  if (dir.empty()) dir = home + "/Desktop";
  return dir;
}

std::string LauncherText(const InstallState& state) {
  std::string text = "[Desktop Entry]\nType=Application\nName=";
  text += EntryValue(state.Title);
  text += "\nExec=";
  text += ExecArgument(JoinPath(state.ProgPath, state.ExeName));
  text += "\nPath=";
  text += EntryValue(state.ProgPath);
  text += "\nTerminal=false\n";
  return text;
}

ProgObject CreateProgObj(const InstallState& state, InstProgress* progress) {
  if (progress != nullptr) {
    progress->SetAction("Erzeuge Programm-Objekt");
    progress->SetFile("");
  }
  std::vector<std::string> folders = {HomeDir() + "/.local/share/applications"};
  std::error_code ec;
  std::filesystem::create_directories(folders.front(), ec);
  if (const std::string desktop = DesktopDir(); std::filesystem::is_directory(desktop, ec)) {
    folders.push_back(desktop);
  }
  const std::string text = LauncherText(state);
  ProgObject hobj;
  for (const std::string& folder : folders) {
    std::string file = folder;
    file += '/';
    file += LauncherName(state.Title);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) continue;
    // Desktop folders start only launchers that may be executed.
    using std::filesystem::perms;
    std::filesystem::permissions(file,
                                 perms::owner_all | perms::group_read | perms::group_exec |
                                     perms::others_read | perms::others_exec,
                                 ec);
    hobj.files.push_back(file);
  }
  return hobj;
}

std::vector<std::string> DestroyProgObj(const ProgObject& hobj) {
  std::vector<std::string> left;
  for (const std::string& file : hobj.files) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (ec) left.push_back(file);
  }
  return left;
}

}  // namespace quavel
