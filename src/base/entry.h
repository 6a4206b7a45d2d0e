// The program's entry: the application object, the main form and the message loop.
#pragma once

#include <string>
#include <vector>

namespace base {

// The arguments as the shell split them and Qt left them once it took its own options, the
// program's name first; an empty argument makes no argument, as a lone pair of double quotes
// makes none.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

int Run(int argc, char** argv);

}  // namespace base
