/*
 * Finds the path of the font file for a face, trying the cheapest source first. The music family
 * takes the path handed in by the caller, a Liberation family is turned into a file name that is
 * probed folder by folder, and whatever is left goes to fontconfig, whose nearest match counts
 * only if it has the asked family. The fallback lookup shares that query but accepts a substitute
 * family, and remembers its answer per style. An empty string means no file.
 */
#include "fonts/FontFiles.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <vector>

namespace quavel {
namespace {

// The error_code overload makes a missing or unreadable path count as no file instead of throwing.
bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The folders fonts are installed in, most specific first.
std::vector<std::filesystem::path> FontFolders() {
  std::vector<std::filesystem::path> folders;
  // A variable that is set but empty counts as unset, so no folder relative to the working
  // directory gets in.
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome) {
    folders.emplace_back(std::filesystem::path(dataHome) / "fonts");
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    folders.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
  }
  if (const char* home = std::getenv("HOME"); home && *home)
    folders.emplace_back(std::filesystem::path(home) / ".fonts");
  folders.emplace_back("/usr/local/share/fonts");
  folders.emplace_back("/usr/share/fonts");
  return folders;
}

// A Liberation font file by its name, in the folders distributions put it in.
std::string FindLiberationFile(const std::string& fileName) {
  // The empty entry finds files lying directly in a font folder.
  static constexpr std::array<std::string_view, 5> Subfolders{
      "truetype/liberation", "truetype/liberation2", "liberation", "liberation-fonts", ""};
  for (const std::filesystem::path& folder : FontFolders())
    for (std::string_view sub : Subfolders)
      if (const auto path = folder / sub / fileName; IsFile(path)) return path.string();
  return {};
}

// "Liberation Sans" in bold gives "LiberationSans-Bold.ttf".
std::string LiberationFileName(const std::string& family, bool bold, bool italic) {
  std::string name = family;
  std::erase(name, ' ');
  const char* style = bold && italic ? "-BoldItalic"
                      : bold         ? "-Bold"
                      : italic       ? "-Italic"
                                     : "-Regular";
  return name + style + ".ttf";
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A single-font TrueType or OpenType file of this family through fontconfig; with `anyFamily`
// whatever family fontconfig offers for it.
std::string AskFontconfig(const FaceChoice& face, bool anyFamily = false) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, face.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, face.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string path;
  if (match) {
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    // FcFontMatch returns the nearest font even when the family is not installed, hence the
    // comparison of names. A nonzero index means a later face of a collection or a named instance,
    // which a bare path cannot express.
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch && index == 0 &&
        (anyFamily || Lower(reinterpret_cast<const char*>(family)) == Lower(face.family))) {
      // The strings belong to `match`, so the path is copied before that is destroyed.
      const std::string candidate = reinterpret_cast<const char*>(file);
      const std::string ext = Lower(std::filesystem::path(candidate).extension().string());
      // The first face of a collection has index 0 too; the extension test keeps .ttc files out.
      if (ext == ".ttf" || ext == ".otf") path = candidate;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return path;
}

}  // namespace

std::string FallbackFontPath(bool bold, bool italic) {
  static std::mutex mutex;
  static std::string found[2][2];
  static bool asked[2][2] = {};
  std::lock_guard lock(mutex);
  // `asked` is separate from `found` so that an empty answer is remembered too.
  if (!asked[bold][italic]) {
    found[bold][italic] = AskFontconfig({"sans-serif", bold, italic}, true);
    asked[bold][italic] = true;
  }
  return found[bold][italic];
}

std::string FontFilePath(const FaceChoice& face, const std::string& musicFontPath) {
  if (face.family == MusicFamilyName) return IsFile(musicFontPath) ? musicFontPath : "";
  if (face.family.starts_with("Liberation ")) {
    std::string path = FindLiberationFile(LiberationFileName(face.family, face.bold, face.italic));
    if (!path.empty()) return path;
  }
  return AskFontconfig(face);
}

}  // namespace quavel
