/*
 * Reads the [Title] section into the state strictly by line order: program title, program path,
 * executable name, title. The overload that takes a directory sets InstPath first, then passes the
 * script on if one was found.
 */
#include "installer/GetInfos.h"

#include <optional>
#include <string>

#include "installer/InstPath.h"

namespace quavel {

namespace {

// ExeName's buffer holds 19 characters of the script.
constexpr std::size_t kExeNameLimit = 19;

}  // namespace

void GetInfos(InstallState& state, const InstallScript& script) {
  ScriptReader file(script);
  if (!file.FindSection("[Title]")) return;
  state.ProgTitle = LineValue(ReadLn(file, kLineLimit));
  state.ProgPath = CorrectPath(LineValue(ReadLn(file, kLineLimit)));
  // The limit counts the script's bytes, so the UTF-8 result can be longer than 19 bytes.
  state.ExeName = LineValue(ReadLn(file, kLineLimit), kExeNameLimit);
  state.Title = LineValue(ReadLn(file, kLineLimit));
}

void GetInfos(InstallState& state, const std::filesystem::path& dir) {
  state.InstPath = CorrectPath(dir.string());
  if (const std::optional<InstallScript> script = OpenScript(dir)) GetInfos(state, *script);
}

}  // namespace quavel
