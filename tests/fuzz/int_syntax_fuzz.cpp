// The integer syntax of the command line and VRML.INI, on any bytes. A number it accepts must
// read back as itself from its plain decimal form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/int_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto value = platform::TryStrToInt(text);
  if (value && platform::TryStrToInt(std::to_string(*value)) != value) std::abort();
  return 0;
}
