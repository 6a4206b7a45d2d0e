// How far one load has gone, and whether it is still wanted: written by the thread that
// prepares the world, read and cancelled from the GUI thread.
#pragma once

#include <atomic>
#include <cstddef>

namespace pelorane::coin {

// Told how far a stage has gone through its bytes; asked whether to go on.
class ProgressObserver {
 public:
  virtual ~ProgressObserver() = default;
  virtual bool proceed(std::size_t doneBytes) = 0;
};

class LoadProgress : public ProgressObserver {
 public:
  // The next reports, up to `total`, move the figure from `fromPermille` to `toPermille`.
  void beginStage(int fromPermille, int toPermille, std::size_t total);
  // The next reports, of a part read after the world file, leave the figure where it is; they
  // may stop the load all the same.
  void beginPartStage() { beginStage(permille(), permille(), 0); }
  bool proceed(std::size_t done) override;

  int permille() const { return permille_.load(std::memory_order_relaxed); }
  void requestStop() { stop_.store(true, std::memory_order_relaxed); }
  bool stopRequested() const { return stop_.load(std::memory_order_relaxed); }

 private:
  std::atomic<int> permille_{0};
  std::atomic<bool> stop_{false};
  int from_ = 0;
  int to_ = 0;
  std::size_t total_ = 0;
};

}  // namespace pelorane::coin
