// The two questions the command line can ask before any window exists: "--help" and
// "--version", taken only as the exact first argument. Every other first argument names a world.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace base {

// The usage, in French, as "--help" prints it.
std::string UsageText();

// "pelorane" and the version of this build.
std::string VersionText();

// When the first argument after the program's name is "--help" or "--version", writes the
// answer to `out` and gives the exit status; otherwise writes nothing and gives no status.
std::optional<int> AnswerCommandLine(const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace base
