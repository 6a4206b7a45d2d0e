// Interrupts a script that runs too long: the GUI thread runs scripts, so only another thread
// can stop one that never returns. That thread looks every few milliseconds, so a script is
// stopped a little after its bound.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class QJSEngine;

namespace pelorane::coin {

class ScriptWatchdog {
 public:
  explicit ScriptWatchdog(QJSEngine& engine);
  ~ScriptWatchdog();
  ScriptWatchdog(const ScriptWatchdog&) = delete;
  ScriptWatchdog& operator=(const ScriptWatchdog&) = delete;

  // Watches the engine for `bound` from now, until the matching disarm(). A call made while
  // another is watched (a script's call reaching another script) runs within the outer bound.
  void arm(std::chrono::milliseconds bound);
  // Ends the watch; true when the engine was interrupted, which it no longer is once the
  // outermost watch ends.
  bool disarm();

 private:
  void watch();

  static constexpr std::chrono::milliseconds kLookEvery{10};

  QJSEngine& engine_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool armed_ = false;
  bool fired_ = false;
  bool quitting_ = false;
  int depth_ = 0;  // GUI thread only
  std::chrono::steady_clock::time_point deadline_;
  std::thread thread_;  // last: starts once the rest is set
};

// Runs `call` under the watchdog's bound; tells whether the bound stopped it.
template <typename Call>
bool runWatched(ScriptWatchdog& watchdog, std::chrono::milliseconds bound, Call&& call) {
  watchdog.arm(bound);
  call();
  return watchdog.disarm();
}

}  // namespace pelorane::coin
