#include "fpu.h"

#if !defined(__i386__) && !defined(__x86_64__)
#include <cfenv>
#endif

namespace platform {

#if defined(__i386__) || defined(__x86_64__)

void Set8087CW(std::uint16_t controlWord) {
  // Pending flags go first: loading a word that unmasks one of them would trap at once.
  asm volatile("fnclex\n\tfldcw %0" : : "m"(controlWord));
}

// Bit 6 is reserved and the x87 reports it as set whatever was loaded; it is left out so that
// the word reads back as it was set.
constexpr std::uint16_t kReservedBit = 0x0040;

std::uint16_t Get8087CW() {
  std::uint16_t controlWord = 0;
  asm volatile("fnstcw %0" : "=m"(controlWord));
  return controlWord & ~kReservedBit;
}

#else

void Set8087CW(std::uint16_t) {
  // Without an x87 the word means nothing; what it asks for, no trap on any exception, is had
  // by clearing the flags and masking every exception.
  std::fenv_t environment;
  std::feholdexcept(&environment);
}

std::uint16_t Get8087CW() { return 0; }

#endif

}  // namespace platform
