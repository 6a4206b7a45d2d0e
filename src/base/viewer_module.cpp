// The viewer as the program loads it (main.cpp): its one entry.
#include "entry.h"

extern "C" __attribute__((visibility("default"))) int pelorane_run(int argc, char** argv) {
  return base::Run(argc, argv);
}
