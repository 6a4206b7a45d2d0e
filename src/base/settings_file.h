// VRML.INI: the number of the client chosen last time, one line of decimal digits and CR LF.
// Input and output errors are silent on both sides.
#pragma once

#include <cstdint>
#include <string>

namespace base {

// Skips the bytes 0 to 32 except 26, treats 26 as the end of the file, takes the next word
// (its first 32 characters at most) and reads it with the program's integer syntax. 0 when
// the file is missing or empty or ends before a word; a word that is not wholly an integer
// gives 0 as well.
std::int32_t ReadSavedClient(const std::string& path);

// Creates or empties the file and writes `client` and CR LF.
void WriteSavedClient(const std::string& path, std::int32_t client);

// Where VRML.INI lives for this run: beside the executable, unless that folder cannot be
// written, then $XDG_CONFIG_HOME/pelorane/VRML.INI (default ~/.config). Decided at the first
// call and kept for the rest of the run.
const std::string& SettingsFilePath();

// The same decision for an explicit executable directory (with its trailing '/'), without
// keeping it; for tests and for the first call above.
std::string ChooseSettingsFilePath(const std::string& exeDir);

}  // namespace base
