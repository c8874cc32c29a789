/*
 * Loads the script as raw bytes and takes it apart by section, line and field. For a counted
 * section the order is FindSection, ReadCount, then one ReadLn with LineValue for each entry, all
 * on the same reader, whose position moves along. Bytes stay in code page 850 until LineValue
 * converts them. Missing data raises no error but gives empty text or a count of 0.
 */
#include "installer/InstScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/Codepage850.h"

namespace quavel {

namespace {

bool IsScriptName(const std::string& name) {
  static const std::string kName = "install.ini";
  // The sizes are compared first, because std::equal would read past the end of kName for a longer
  // name.
  return name.size() == kName.size() &&
         std::equal(name.begin(), name.end(), kName.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

}  // namespace

std::optional<InstallScript> OpenScript(const std::filesystem::path& dir) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!IsScriptName(it->path().filename().string()) || !it->is_regular_file(ec)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    if (!in) return std::nullopt;
    InstallScript script;
    script.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return script;
  }
  return std::nullopt;
}

bool ScriptReader::FindSection(const std::string& header) {
  // Any "[" whose text up to the next "]" is the header counts, wherever it stands.
  for (std::size_t open = text_.find('['); open != std::string::npos;
       open = text_.find('[', open + 1)) {
    const std::size_t close = text_.find(']', open);
    if (close == std::string::npos) return false;
    // The compared piece includes both brackets, so the header must be given with them, and letter
    // case counts.
    if (text_.compare(open, close + 1 - open, header) != 0) continue;
    // The section's lines start after the header's own line end, whichever it is.
    const std::size_t lineEnd = text_.find('\n', close);
    pos_ = lineEnd == std::string::npos ? text_.size() : lineEnd + 1;
    return true;
  }
  return false;
}

std::string ReadLn(ScriptReader& file, std::size_t limit) {
  const std::string& text = file.text_;
  const std::size_t start = std::min(file.pos_, text.size());
  std::size_t end = text.find('\n', start);
  file.pos_ = end == std::string::npos ? text.size() : end + 1;
  if (end == std::string::npos) end = text.size();
  if (end > start && text[end - 1] == '\r') --end;
  // With limit 80, a line of 100 bytes gives its first 79, while pos_ already stands at the next
  // line.
  const std::size_t keep = limit == 0 ? 0 : std::min(end - start, limit - 1);
  return text.substr(start, keep);
}

std::string LineValue(const std::string& line, std::size_t keep) {
  // An absent character gives npos, the largest value, so the minimum is the earlier of the two or
  // else the whole line.
  const std::size_t cut = std::min(line.find('\r'), line.find(';'));
  std::string value = line.substr(0, cut);
  value.erase(0, std::min(value.find_first_not_of(' '), value.size()));
  return Cp850String::FromBytes(value.substr(0, keep)).ToUtf8();
}

int ReadCount(ScriptReader& file) {
  if (file.AtEnd()) return 0;
  const std::string value = LineValue(ReadLn(file, kLineLimit));
  int count = 0;
  // Parsing stops at the first character that is not a digit: "12 files" gives 12, while "abc" or
  // a number too large for int gives 0, and "-3" is raised to 0 below.
  const auto result = std::from_chars(value.data(), value.data() + value.size(), count);
  if (result.ec != std::errc()) return 0;
  return std::max(count, 0);
}

FileEntry SplitFileEntry(const std::string& value) {
  FileEntry entry;
  const std::size_t first = value.find(',');
  entry.source = value.substr(0, first);
  if (first == std::string::npos) return entry;
  const std::size_t second = value.find(',', first + 1);
  // In "a.exe,b.exe,Main" the commas are at 5 and 11, so the target is the 11 - 5 - 1 = 5
  // characters from position 6, "b.exe".
  entry.target = value.substr(first + 1, second == std::string::npos ? second : second - first - 1);
  // Further commas stay part of the description.
  if (second != std::string::npos) entry.description = value.substr(second + 1);
  return entry;
}

}  // namespace quavel
