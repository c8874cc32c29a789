// The installation script "Install.INI": finding it, its sections and its lines. The whole
// file is read into memory once; every step reads its section from a reader of its own.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace quavel {

// A script line holds at most 79 characters; ReadLn is called with this limit.
constexpr std::size_t kLineLimit = 80;

struct InstallScript {
  std::string text;  // the file's bytes, code page 850
};

// Reads "Install.INI" from `dir`, its name matched without regard to letter case; nothing
// when there is no such file or it cannot be read.
std::optional<InstallScript> OpenScript(const std::filesystem::path& dir);

// A read position in a script.
class ScriptReader {
 public:
  explicit ScriptReader(const InstallScript& script) : text_(script.text) {}

  // Moves to the line after the first header that equals `header` ("[Files]"), searching
  // from the beginning of the file; false when there is none.
  bool FindSection(const std::string& header);
  bool AtEnd() const { return pos_ >= text_.size(); }

 private:
  friend std::string ReadLn(ScriptReader& file, std::size_t limit);
  const std::string& text_;
  std::size_t pos_ = 0;
};

// Reads one line (ended by LF or CR LF, or by the end of the file) and returns at most
// limit - 1 of its bytes, without the line end; the rest of a longer line is skipped.
std::string ReadLn(ScriptReader& file, std::size_t limit);

// The value of a line: cut at its first CR or ";", leading blanks removed, at most `keep`
// characters, as UTF-8.
std::string LineValue(const std::string& line, std::size_t keep = std::string::npos);

// Reads the next line as the count of a section's entries: a decimal number; missing, not a
// number or below 1 gives 0.
int ReadCount(ScriptReader& file);

// A [Files] entry: source, target and description, separated by commas, with blanks around
// them kept; missing fields are empty.
struct FileEntry {
  std::string source;
  std::string target;
  std::string description;
};
FileEntry SplitFileEntry(const std::string& value);

}  // namespace quavel
