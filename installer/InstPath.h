// Paths as the script and the dialogs write them, made Linux paths: "\" is "/", a leading
// drive ("C:\QUAVEL") and a leading "~" stand for the user's home directory.
#pragma once

#include <string>

namespace quavel {

// The user's home directory: $HOME, else the one in the password database.
std::string HomeDir();

// `path` as a Linux path, with one trailing "/" (or "\") removed.
std::string CorrectPath(const std::string& path);

// `entry` (a name from the script, "\" as separator) inside the directory `base`. Joined as
// text, so that an entry that starts with a separator still lies inside `base`.
std::string JoinPath(const std::string& base, const std::string& entry);

}  // namespace quavel
