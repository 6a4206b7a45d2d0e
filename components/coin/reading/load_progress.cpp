/*
 * Turns the bytes done in a stage into a figure that never goes down, and answers each report with
 * whether to go on; beginStage sets the scale for the reports that follow it.
 */
#include "load_progress.h"

#include <algorithm>

namespace pelorane::coin {

void LoadProgress::beginStage(int fromPermille, int toPermille, std::size_t total) {
  from_ = fromPermille;
  to_ = toPermille;
  total_ = total;
  permille_.store(std::max(permille(), fromPermille), std::memory_order_relaxed);
}

bool LoadProgress::proceed(std::size_t done) {
  if (total_ > 0) {
    const double share = std::min(1.0, static_cast<double>(done) / static_cast<double>(total_));
    // From 200 to 600, half the bytes give 200 + 0.5 * 400 = 400.
    const int value = from_ + static_cast<int>(share * (to_ - from_));
    // Never backwards: a stage may report from its start again.
    if (value > permille()) permille_.store(value, std::memory_order_relaxed);
  }
  return !stopRequested();
}

}  // namespace pelorane::coin
