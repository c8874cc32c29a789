// What an import or export of quavel-convert would show in a window, collected for the command
// line; the overwrite question is answered by --force.
#pragma once

#include <string>
#include <vector>

#include "model/EditorUi.h"

namespace quavel::cli {

class ConverterUi : public SilentUi {
 public:
  explicit ConverterUi(bool force) : force_(force) {}
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string&, const std::string&) override { return force_; }

  std::vector<std::string> messages;

 private:
  bool force_;
};

}  // namespace quavel::cli
