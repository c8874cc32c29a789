// The installer's values: the four [Title] values and the source directory. Filled on the
// GUI thread before the worker starts; the worker only reads them.
#pragma once

#include <string>

namespace quavel {

struct InstallState {
  std::string ProgTitle;  // product title, the banner and the message boxes' title
  std::string ProgPath;   // target directory, without a trailing slash
  std::string InstPath;   // source directory, without a trailing slash
  std::string ExeName;    // program file in ProgPath, at most 19 bytes in the script
  std::string Title;      // title of the launcher
};

}  // namespace quavel
