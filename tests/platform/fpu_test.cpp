#include "platform/fpu.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdlib>

namespace {

#if defined(__i386__) || defined(__x86_64__)

// The word the program runs with: every exception masked, extended precision, nearest.
constexpr std::uint16_t kAllMasked = 0x133F;
// Invalid operation, zero divide and overflow unmasked.
constexpr std::uint16_t kZeroDivideUnmasked = 0x1332;

// Every test leaves the x87 as it found it.
class FpuTest : public testing::Test {
 protected:
  void SetUp() override { saved_ = platform::Get8087CW(); }
  void TearDown() override { platform::Set8087CW(saved_); }

  // Divides in long double so that the x87, not SSE, does the work.
  static long double Divide(long double numerator, long double denominator) {
    volatile long double n = numerator;
    volatile long double d = denominator;
    volatile long double result = n / d;
    return result;
  }

 private:
  std::uint16_t saved_ = 0;
};

TEST_F(FpuTest, ControlWordReadsBackAsSet) {
  platform::Set8087CW(kAllMasked);
  EXPECT_EQ(platform::Get8087CW(), kAllMasked);
  platform::Set8087CW(kZeroDivideUnmasked);
  EXPECT_EQ(platform::Get8087CW(), kZeroDivideUnmasked);
}

TEST_F(FpuTest, MaskedZeroDivideGivesInfinity) {
  platform::Set8087CW(kAllMasked);
  const long double result = Divide(1.0L, 0.0L);
  EXPECT_TRUE(std::isinf(result));
  EXPECT_GT(result, 0.0L);
  EXPECT_TRUE(std::isnan(Divide(0.0L, 0.0L)));
}

// The child re-runs the program, as the Qt test main may have started threads.
class FpuDeathTest : public FpuTest {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FpuTest::SetUp();
  }
};

// Shows that the word really reaches the x87: with zero divide unmasked the division traps.
TEST_F(FpuDeathTest, UnmaskedZeroDivideTraps) {
  EXPECT_DEATH(
      {
        platform::Set8087CW(kZeroDivideUnmasked);
        Divide(1.0L, 0.0L);
        Divide(1.0L, 1.0L);
      },
      "");
}

// A flag left pending by a masked division must not fire when a later word unmasks it.
TEST_F(FpuDeathTest, PendingFlagsAreClearedBeforeLoading) {
  EXPECT_EXIT(
      {
        platform::Set8087CW(kAllMasked);
        Divide(1.0L, 0.0L);
        platform::Set8087CW(kZeroDivideUnmasked);
        Divide(1.0L, 1.0L);
        platform::Set8087CW(kAllMasked);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

#else

TEST(FpuTest, MaskedZeroDivideGivesInfinity) {
  std::fenv_t saved;
  std::fegetenv(&saved);
  platform::Set8087CW(0x133F);
  volatile double zero = 0.0;
  EXPECT_TRUE(std::isinf(1.0 / zero));
  EXPECT_EQ(platform::Get8087CW(), 0);
  std::fesetenv(&saved);
}

#endif

}  // namespace
