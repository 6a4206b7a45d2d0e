// The floating-point setting of the main thread.
#pragma once

#include <cstdint>

namespace platform {

// On x86 and x86-64: clears the pending x87 exception flags and loads `controlWord` into the
// x87 control word. Elsewhere: masks every floating-point exception through the C library.
void Set8087CW(std::uint16_t controlWord);

// The x87 control word now in force (x86 and x86-64 only; elsewhere 0).
std::uint16_t Get8087CW();

}  // namespace platform
