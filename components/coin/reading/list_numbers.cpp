#include "list_numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "vrml_chars.h"

namespace pelorane::coin {
namespace {

// The value of a token of decimal digits only, when it has at most 18 of them.
std::optional<std::uint64_t> plainDecimal(std::string_view digits) {
  if (digits.empty() || digits.size() > 18) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// An integer as Coin reads one into an Int32 field, when it reads it as VRML97 says: decimal or
// 0x hexadecimal. Coin takes a leading 0 for octal and wraps what 32 bits do not hold: such
// lists are left to it.
Number readInteger(std::string_view token, std::int32_t* value) {
  const bool negative = token[0] == '-';
  if (token[0] == '-' || token[0] == '+') token.remove_prefix(1);
  std::uint64_t magnitude = 0;
  if (token.size() > 2 && token[0] == '0' && token[1] == 'x') {
    token.remove_prefix(2);
    if (!std::all_of(token.begin(), token.end(), isHexDigit)) return Number::Malformed;
    if (std::from_chars(token.data(), token.data() + token.size(), magnitude, 16).ec != std::errc())
      return Number::LeftToCoin;
  } else if (const std::optional<std::uint64_t> decimal = plainDecimal(token)) {
    if (token.size() > 1 && token[0] == '0') return Number::LeftToCoin;
    magnitude = *decimal;
  } else {
    return token.empty() || !std::all_of(token.begin(), token.end(), isDigit) ? Number::Malformed
                                                                              : Number::LeftToCoin;
  }
  if (magnitude > std::uint64_t{1} << 31) return Number::LeftToCoin;
  const std::int64_t signedValue =
      negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  if (signedValue > std::numeric_limits<std::int32_t>::max()) return Number::LeftToCoin;
  *value = static_cast<std::int32_t>(signedValue);
  return Number::Read;
}

// A real as Coin reads one: it reads a double and keeps a float, so rounding twice the same way
// gives the same value. What a float does not hold Coin replaces with 0 and a warning: left to it.
Number readReal(std::string_view token, float* value) {
  if (token.size() > 1 && token[0] == '+' && (isDigit(token[1]) || token[1] == '.'))
    token.remove_prefix(1);
  const bool negative = token[0] == '-';
  // Hexadecimal, "inf" and "nan" start otherwise, and from_chars takes nothing else for a real.
  const std::size_t first = negative ? 1 : 0;
  if (first >= token.size() || !(isDigit(token[first]) || token[first] == '.'))
    return Number::Malformed;
  double read = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), read);
  if (error == std::errc::result_out_of_range) return Number::LeftToCoin;
  if (error != std::errc() || end != token.data() + token.size()) return Number::Malformed;
  if (std::abs(read) > std::numeric_limits<float>::max()) return Number::LeftToCoin;
  *value = static_cast<float>(read);
  return Number::Read;
}

}  // namespace

std::optional<std::size_t> appendPlainNumber(NumberArray& array, std::string_view text,
                                             std::size_t at) {
  constexpr std::array<double, 23> kTens = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const bool negative = at < text.size() && text[at] == '-';
  std::size_t end = negative ? at + 1 : at;
  const std::size_t first = end;
  std::uint64_t digits = 0;
  while (end < text.size() && isDigit(text[end]) && end - first < 19)
    digits = digits * 10 + static_cast<std::uint64_t>(text[end++] - '0');
  const std::size_t whole = end - first;
  std::size_t decimals = 0;
  if (array.element != ArrayElement::Int32 && end < text.size() && text[end] == '.') {
    ++end;
    while (end < text.size() && isDigit(text[end]) && whole + decimals < 19) {
      digits = digits * 10 + static_cast<std::uint64_t>(text[end++] - '0');
      ++decimals;
    }
  }
  if (whole + decimals == 0 || (end < text.size() && !endsWord(text[end]))) return std::nullopt;
  if (array.element == ArrayElement::Int32) {
    // A leading 0 is octal to Coin, and what 32 bits do not hold is left to readInteger.
    const std::uint64_t most = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    if ((whole > 1 && text[first] == '0') || whole > 10 || digits > most) return std::nullopt;
    const auto magnitude = static_cast<std::int64_t>(digits);
    array.integers.push_back(static_cast<std::int32_t>(negative ? -magnitude : magnitude));
    return end;
  }
  if (digits >= (std::uint64_t{1} << 53)) return std::nullopt;
  const double value = static_cast<double>(digits) / kTens[decimals];
  array.reals.push_back(static_cast<float>(negative ? -value : value));
  return end;
}

Number appendNumber(NumberArray& array, std::string_view token) {
  if (array.element == ArrayElement::Int32) {
    std::int32_t value = 0;
    const Number number = readInteger(token, &value);
    if (number == Number::Read) array.integers.push_back(value);
    return number;
  }
  float value = 0;
  const Number number = readReal(token, &value);
  if (number == Number::Read) array.reals.push_back(value);
  return number;
}

}  // namespace pelorane::coin
