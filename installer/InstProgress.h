// What the installation steps report while they run: the two text lines and the two bars of
// the progress dialog. The steps call it on the worker thread; a window that implements it
// passes the values on to the GUI thread as queued calls.
#pragma once

#include <string>

namespace quavel {

class InstProgress {
 public:
  virtual ~InstProgress() = default;
  // Line 300: what is being done ("Installiere %s:").
  virtual void SetAction(const std::string& text) = 0;
  // Line 102: the file being copied ("%s => %s").
  virtual void SetFile(const std::string& text) = 0;
  // Slider 106: how far the current file is copied, 0 to 99.
  virtual void SetFileBar(int value) = 0;
  // Slider 107: how far all files are copied, 0 to 99.
  virtual void SetTotalBar(int value) = 0;
};

}  // namespace quavel
