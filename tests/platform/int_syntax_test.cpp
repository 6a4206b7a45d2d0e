/*
 * Pins down which strings TryStrToInt reads as a 32-bit integer and which it rejects with an empty
 * optional. A table of texts and results drives one parameterised test; a second test writes
 * numbers in decimal and hexadecimal and reads both back.
 */
#include "platform/int_syntax.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

namespace {

struct IntCase {
  std::string text;
  std::optional<std::int32_t> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of IntCase.
// The quotes make leading and trailing spaces visible in a failure.
void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TryStrToIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(TryStrToIntTest, ReadsOrRejects) {
  EXPECT_EQ(platform::TryStrToInt(GetParam().text), GetParam().expected);
}

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
const std::optional<std::int32_t> kInvalid;

// Hexadecimal covers the full 32-bit pattern, so 0xFFFFFFFF gives -1, while decimal 2147483648 is
// already out of range. Leading zeros do not count towards the width. The text "3\0" is built with
// its length, so the zero byte is part of the string and must be rejected like other trailing
// characters.
INSTANTIATE_TEST_SUITE_P(
    Table, TryStrToIntTest,
    testing::Values(
        // Decimal, with leading spaces and a sign.
        IntCase{"3", 3}, IntCase{" 3", 3}, IntCase{"  -7", -7}, IntCase{"+5", 5},
        IntCase{"00012", 12}, IntCase{"0", 0}, IntCase{"-0", 0},
        IntCase{"000000000000000000000042", 42},
        // Hexadecimal prefixes.
        IntCase{"0x3", 3}, IntCase{"$3", 3}, IntCase{"x3", 3}, IntCase{"X3", 3},
        IntCase{"0X1f", 31}, IntCase{"$aBcD", 0xABCD}, IntCase{" 0x10", 16},
        // 32-bit limits, both syntaxes.
        IntCase{"-2147483648", kMin}, IntCase{"2147483647", kMax}, IntCase{"+2147483647", kMax},
        IntCase{"2147483648", kInvalid}, IntCase{"-2147483649", kInvalid},
        IntCase{"99999999999999999999", kInvalid}, IntCase{"0xFFFFFFFF", -1},
        IntCase{"0x80000000", kMin}, IntCase{"0x7FFFFFFF", kMax}, IntCase{"0x000000003", 3},
        IntCase{"$00000000FFFFFFFF", -1}, IntCase{"0x100000000", kInvalid},
        // Nothing may follow, a tab is not a space, a sign never goes with a prefix.
        IntCase{"3a", kInvalid}, IntCase{"3.0", kInvalid}, IntCase{"3 ", kInvalid},
        IntCase{"\t3", kInvalid}, IntCase{"-0x3", kInvalid}, IntCase{"+$3", kInvalid},
        IntCase{"0x3g", kInvalid}, IntCase{"0x-3", kInvalid}, IntCase{"- 3", kInvalid},
        IntCase{"0x0x3", kInvalid}, IntCase{std::string("3\0", 2), kInvalid},
        // Nothing to read.
        IntCase{"", kInvalid}, IntCase{" ", kInvalid}, IntCase{"-", kInvalid},
        IntCase{"+", kInvalid}, IntCase{"0x", kInvalid}, IntCase{"$", kInvalid},
        IntCase{"x", kInvalid}));

// Every value written in either syntax reads back as itself.
TEST(TryStrToIntRoundTrip, DecimalAndHexadecimalWritings) {
  // A fixed start value gives the same sequence in each run, so a failure can be repeated. The
  // unsigned arithmetic wraps, which is well defined.
  std::uint32_t state = 12345;
  for (int i = 0; i < 2000; ++i) {
    state = state * 1664525u + 1013904223u;
    const std::int32_t values[] = {static_cast<std::int32_t>(state), kMin, kMax, -1, 0, 1};
    for (std::int32_t value : values) {
      char hex[16];
      // The cast writes negative numbers as their bit pattern: -1 becomes 0xFFFFFFFF. The longest
      // text is ten characters and the terminator, which fits the buffer.
      std::snprintf(hex, sizeof hex, "0x%X", static_cast<std::uint32_t>(value));
      EXPECT_EQ(platform::TryStrToInt(std::to_string(value)), value);
      EXPECT_EQ(platform::TryStrToInt(hex), value) << hex;
    }
  }
}

}  // namespace
