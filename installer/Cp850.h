// Script texts are code page 850; the installer works in UTF-8 (file names, launcher).
#pragma once

#include <string>

namespace quavel {

// The UTF-8 form of a code page 850 text.
std::string Cp850ToUtf8(const std::string& text);

}  // namespace quavel
