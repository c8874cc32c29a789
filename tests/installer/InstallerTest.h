// A fixture for the installer's tests: a medium folder and a home folder inside the scratch
// directory, with HOME and the XDG and fontconfig variables pointing into it for the test.
#pragma once

#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "installer/InstProgress.h"
#include "installer/InstallState.h"
#include "tests/support/ScratchDirTest.h"

namespace quavel::test {

// Records what the steps report, one "kind:value" string per call. Sets `cancel` at the
// first file bar of the file shown as `cancelAtFile`, as the dialog's "~Abbruch" would.
class RecordingProgress : public InstProgress {
 public:
  std::vector<std::string> events;
  std::atomic<bool> cancel{false};
  std::string cancelAtFile;

  void SetAction(const std::string& text) override {
    events.push_back(std::string("action:") + text);
  }
  void SetFile(const std::string& text) override;
  void SetFileBar(int value) override;
  void SetTotalBar(int value) override {
    events.push_back(std::string("total:") + std::to_string(value));
  }

  // The events of one kind ("file", "bar", ...), without the kind.
  std::vector<std::string> Of(const std::string& kind) const;

 private:
  std::string currentFile_;
};

class InstallerTest : public ScratchDirTest {
 protected:
  std::string medium;  // the installation medium, InstPath
  std::string home;    // HOME during the test

  void SetUp() override;
  void TearDown() override;

  // Writes `text` to `path`, creating its folders.
  static void WriteFile(const std::string& path, const std::string& text);
  static std::string ReadFile(const std::string& path);
  // `size` bytes that differ from block to block.
  static std::string Pattern(std::size_t size);
  // The script's lines joined with `lineEnd`, the last one ended too.
  static std::string Script(const std::vector<std::string>& lines,
                            const std::string& lineEnd = "\r\n");
  // The launcher in the applications folder for `title`.
  std::string AppLauncher(const std::string& title) const;
  // True when fc-cache is on the PATH.
  static bool HaveFcCache();

 private:
  std::map<std::string, std::optional<std::string>> savedEnv_;
};

}  // namespace quavel::test
