// VRML.INI: the number of the client chosen last time, one line of decimal digits and CR LF.
// Input and output errors are silent on both sides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// How much of VRML.INI is read: the file holds one short number, and a pipe, a device or a
// huge file in its place must not stall the start.
inline constexpr std::size_t kSettingsReadLimit = 4096;

// Skips the bytes 0 to 32 except 26, treats 26 as the end of the text, takes the next word
// (its first 32 characters at most) and reads it with the program's integer syntax. 0 when
// the text ends before a word; a word that is not wholly an integer gives 0 as well.
std::int32_t SavedClientFromText(std::string_view text);

// The number saved in the file, read from its first kSettingsReadLimit bytes. 0 when the file
// is missing, empty, or not a regular file (a FIFO or a device is never opened for a
// blocking read).
std::int32_t ReadSavedClient(const std::string& path);

// Writes `client` and CR LF to a new file beside `path` and renames it over the old one, so a
// write that fails leaves the old file as it was. A name that stands for something else than
// a regular file (a device, a pipe, a link to one) is left alone.
void WriteSavedClient(const std::string& path, std::int32_t client);

// Where VRML.INI lives for this run: beside the executable, unless that folder cannot be
// written, then $XDG_CONFIG_HOME/pelorane/VRML.INI (default ~/.config). Decided at the first
// call and kept for the rest of the run.
const std::string& SettingsFilePath();

// The same decision for an explicit executable directory (with its trailing '/'), without
// keeping it; for tests and for the first call above.
std::string ChooseSettingsFilePath(const std::string& exeDir);

}  // namespace base
