// The absolute form of a world's name, on any bytes. A result is absolute, holds no "." or
// ".." part and no doubled slash, and is its own absolute form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/files.h"

namespace {

bool Normalised(const std::string& full) {
  if (full.empty() || full.front() != '/') return false;
  if (full.find("//") != std::string::npos) return false;
  const std::string closed = full + '/';
  return closed.find("/./") == std::string::npos && closed.find("/../") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  const std::string full = platform::GetFullPathNameA(name);
  if (name.empty() != full.empty()) std::abort();
  if (!name.empty() && (!Normalised(full) || platform::GetFullPathNameA(full) != full)) {
    std::abort();
  }
  return 0;
}
