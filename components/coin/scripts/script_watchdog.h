// Interrupts a script that runs too long or makes the program grow too much: the GUI thread
// runs scripts, so only another thread can stop one that never returns. That thread looks every
// few milliseconds at the clock and at the program's resident memory, so a script is stopped a
// little after its bound, and the engine honours the stop between two of its operations only:
// one operation (a string doubled) may still take as much again.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

class QJSEngine;

namespace pelorane::coin {

// Why a call was stopped: its time or the program's growth, as the watchdog saw them; or a
// C++ exception (memory refused) that went through the engine, which is not to be used again.
enum class WatchStop { None, Time, Memory, Broken };

class ScriptWatchdog {
 public:
  // How much the program may grow while one call runs.
  static constexpr std::size_t kMaxGrowthBytes = std::size_t{256} << 20;

  explicit ScriptWatchdog(QJSEngine& engine, std::size_t maxGrowthBytes = kMaxGrowthBytes);
  ~ScriptWatchdog();
  ScriptWatchdog(const ScriptWatchdog&) = delete;
  ScriptWatchdog& operator=(const ScriptWatchdog&) = delete;

  // Watches the engine for `bound` from now, until the matching disarm(). A call made while
  // another is watched (a script's call reaching another script) runs within the outer bound.
  void arm(std::chrono::milliseconds bound);
  // Ends the watch; says why the engine was interrupted, if it was. It no longer is once the
  // outermost watch ends.
  WatchStop disarm();

 private:
  void watch();

  static constexpr std::chrono::milliseconds kLookEvery{10};

  QJSEngine& engine_;
  const std::size_t maxGrowthBytes_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool armed_ = false;
  WatchStop fired_ = WatchStop::None;
  bool quitting_ = false;
  int depth_ = 0;  // GUI thread only
  std::chrono::steady_clock::time_point deadline_;
  std::size_t memoryLimit_ = 0;  // resident bytes
  std::thread thread_;           // last: starts once the rest is set
};

// The program's resident memory, in bytes; 0 when it cannot be read.
std::size_t residentBytes();

// Runs `call` under the watchdog's bounds; tells which bound stopped it, if one did.
template <typename Call>
WatchStop runWatched(ScriptWatchdog& watchdog, std::chrono::milliseconds bound, Call&& call) {
  watchdog.arm(bound);
  try {
    call();
  } catch (...) {
    watchdog.disarm();
    throw;
  }
  return watchdog.disarm();
}

}  // namespace pelorane::coin
