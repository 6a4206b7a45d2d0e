// The one integer syntax of the program (the second command-line argument and VRML.INI):
// optional leading spaces (a tab is invalid); then either an optional sign and decimal digits
// within 32 bits, or a hexadecimal prefix ($, x, X, 0x, 0X) with no sign and at most eight
// significant hexadecimal digits, 0x80000000 to 0xFFFFFFFF standing for negative numbers;
// nothing may follow.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

std::optional<std::int32_t> TryStrToInt(std::string_view text);

}  // namespace platform
