/*
 * Resolves the kernel's link to the running executable into a string.
 */
#include "program_file.h"

#include <unistd.h>

#include <climits>
#include <cstddef>

namespace platform {

std::string ProgramFile() {
  char self[PATH_MAX];
  // readlink writes no terminating zero, so the returned length bounds the string.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  return {self, static_cast<std::size_t>(length)};
}

}  // namespace platform
