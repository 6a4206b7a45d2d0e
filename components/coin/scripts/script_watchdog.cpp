#include "script_watchdog.h"

#include <QJSEngine>

namespace pelorane::coin {

ScriptWatchdog::ScriptWatchdog(QJSEngine& engine) : engine_(engine), thread_([this] { watch(); }) {}

ScriptWatchdog::~ScriptWatchdog() {
  {
    const std::lock_guard lock(mutex_);
    quitting_ = true;
  }
  changed_.notify_one();
  thread_.join();
}

void ScriptWatchdog::arm(std::chrono::milliseconds bound) {
  if (depth_++ > 0) return;
  // No wake-up: the watching thread looks by itself, so a call costs a lock and no switch.
  const std::lock_guard lock(mutex_);
  armed_ = true;
  fired_ = false;
  deadline_ = std::chrono::steady_clock::now() + bound;
}

bool ScriptWatchdog::disarm() {
  const std::lock_guard lock(mutex_);
  if (--depth_ > 0) return fired_;
  armed_ = false;
  if (fired_) engine_.setInterrupted(false);
  return fired_;
}

void ScriptWatchdog::watch() {
  std::unique_lock lock(mutex_);
  while (!quitting_) {
    changed_.wait_for(lock, kLookEvery);
    if (armed_ && !fired_ && std::chrono::steady_clock::now() >= deadline_) {
      // Under the lock, so disarm() cannot clear the interruption before it is set.
      engine_.setInterrupted(true);
      fired_ = true;
    }
  }
}

}  // namespace pelorane::coin
