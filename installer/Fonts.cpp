/*
 * Copies the fonts named in the script's [Fonts] section into the user's font folder and then has
 * fc-cache update its cache. RegisterFonts scans InstPath once for each name, asks IsFontFile
 * about the regular files it meets and records what it copied. RunProgram starts the child process
 * and waits for it, so the registration returns only after fc-cache has ended.
 */
#include "installer/Fonts.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "installer/InstPath.h"

namespace quavel {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool IsFontFile(const std::filesystem::path& file, const std::string& baseName) {
  static const std::array<std::string, 6> kExtensions = {".pfb", ".afm", ".pfm",
                                                         ".ofm", ".otf", ".ttf"};
  const std::string extension = Lower(file.extension().string());
  // For the name "Sample", the file "SAMPLE.PFB" matches: both stems become "sample" and ".pfb" is
  // in the list.
  return Lower(file.stem().string()) == Lower(baseName) &&
         std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

}  // namespace

std::string FontDir() {
  return HomeDir() + "/.local/share/fonts";
}

int RunProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> owned = {program};
  owned.insert(owned.end(), args.begin(), args.end());
  // The pointers lead into the strings of owned, so owned must not change from here on; the null
  // pointer at the end marks where the list stops.
  std::vector<char*> argv;
  for (std::string& arg : owned) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  int status = 0;
  // A signal can interrupt the wait with EINTR; giving up then would lose the exit status and
  // leave the child unreaped.
  while (::waitpid(pid, &status, 0) == -1) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

FontRegistration RegisterFonts(const InstallScript& script, const InstallState& state,
                               InstProgress& progress) {
  FontRegistration result;
  ScriptReader file(script);
  const int count = file.FindSection("[Fonts]") ? ReadCount(file) : 0;
  if (count == 0) return result;
  progress.SetAction("Registriere Zeichensätze...");
  progress.SetFile("");
  const std::string fontDir = FontDir();
  std::error_code ec;
  std::filesystem::create_directories(fontDir, ec);
  for (int i = 0; i < count; ++i) {
    const std::string name = LineValue(ReadLn(file, kLineLimit));
    for (std::filesystem::directory_iterator it(state.InstPath, ec), end; !ec && it != end;
         it.increment(ec)) {
      if (!it->is_regular_file(ec) || !IsFontFile(it->path(), name)) continue;
      const std::string target = fontDir + "/" + it->path().filename().string();
      // Kept apart from ec, which ends the directory scan, so that one failed copy does not stop
      // the search.
      std::error_code copyError;
      // Gives false without an error for a file already there, so copied lists only newly written
      // files.
      if (std::filesystem::copy_file(it->path(), target,
                                     std::filesystem::copy_options::skip_existing, copyError)) {
        result.copied.push_back(target);
      }
    }
    ec.clear();
  }
  result.cacheStatus = RunProgram("fc-cache", {fontDir});
  return result;
}

}  // namespace quavel
