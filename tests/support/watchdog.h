// Ends the test process when a read blocks or never ends, so the suite fails instead of
// hanging: a minute is far beyond any read a test makes.
#pragma once

#include <unistd.h>

namespace testing_support {

class Watchdog {
 public:
  Watchdog() { alarm(60); }
  ~Watchdog() { alarm(0); }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
};

}  // namespace testing_support
