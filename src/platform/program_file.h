// The program's own file, by its real name: what the process was started from.
#pragma once

#include <string>

namespace platform {

// The path of the running program (/proc/self/exe), or empty when the system does not say.
std::string ProgramFile();

}  // namespace platform
