// The characters of a VRML text as Coin's reader tells them apart, asked of every character
// of a world by the scan.
#pragma once

#include <array>
#include <cstddef>

namespace pelorane::coin {

// Blanks as Coin skips them: VRML's, and the form feed and vertical tab C's isspace adds.
constexpr bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == '\f' || c == '\v';
}

// What ends a word, looked up rather than compared.
inline constexpr std::array<bool, 256> kEndsWord = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const char k = static_cast<char>(c);
    table[static_cast<std::size_t>(c)] =
        isBlank(k) || k == '#' || k == '"' || k == '{' || k == '}' || k == '[' || k == ']';
  }
  return table;
}();

constexpr bool endsWord(char c) { return kEndsWord[static_cast<unsigned char>(c)]; }

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace pelorane::coin
