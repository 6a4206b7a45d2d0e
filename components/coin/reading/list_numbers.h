// The numbers of a list written in a world, read in plain C++ into what Coin's field would hold
// after reading them itself.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "vrml_scan.h"

namespace pelorane::coin {

// What became of one number of a list. Coin reads some numbers in a way of its own (a leading
// 0 as octal, 32 bits wrapped, what a float does not hold as 0): those lists are left to it.
enum class Number { Read, LeftToCoin, Malformed };

// Appends `token`, one whole word, to `array` as Coin would read it into the field.
Number appendNumber(NumberArray& array, std::string_view token);

// The commonest numbers of a list, [-]digits[.digits] up to the word's end, read in the pass
// that finds that end: appendNumber would go over each one twice more. Where one is read, the
// end of its word; anything else is left to appendNumber, with nothing appended.
// A real of at most 19 digits, below 2^53 written without its point and with at most 22
// decimals, is the quotient of two doubles that hold them exactly, which IEEE division rounds
// as from_chars would: the same double, so the same float.
std::optional<std::size_t> appendPlainNumber(NumberArray& array, std::string_view text,
                                             std::size_t at);

}  // namespace pelorane::coin
