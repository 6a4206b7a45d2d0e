#include "script_watchdog.h"

#include <fcntl.h>
#include <unistd.h>

#include <QJSEngine>
#include <cstdio>

namespace pelorane::coin {

std::size_t residentBytes() {
  // The second figure of statm: resident pages.
  const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (file < 0) return 0;
  char text[128] = {};
  const ssize_t got = ::read(file, text, sizeof text - 1);
  ::close(file);
  if (got <= 0) return 0;
  unsigned long long size = 0;
  unsigned long long pages = 0;
  if (std::sscanf(text, "%llu %llu", &size, &pages) != 2) return 0;
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

ScriptWatchdog::ScriptWatchdog(QJSEngine& engine, std::size_t maxGrowthBytes)
    : engine_(engine), maxGrowthBytes_(maxGrowthBytes), thread_([this] { watch(); }) {}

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
  const std::size_t start = residentBytes();
  const std::lock_guard lock(mutex_);
  armed_ = true;
  fired_ = WatchStop::None;
  deadline_ = std::chrono::steady_clock::now() + bound;
  memoryLimit_ = start == 0 ? 0 : start + maxGrowthBytes_;
}

WatchStop ScriptWatchdog::disarm() {
  const std::lock_guard lock(mutex_);
  if (--depth_ > 0) return fired_;
  armed_ = false;
  if (fired_ != WatchStop::None) engine_.setInterrupted(false);
  return fired_;
}

void ScriptWatchdog::watch() {
  std::unique_lock lock(mutex_);
  while (!quitting_) {
    changed_.wait_for(lock, kLookEvery);
    if (!armed_ || fired_ != WatchStop::None) continue;
    if (std::chrono::steady_clock::now() >= deadline_)
      fired_ = WatchStop::Time;
    else if (memoryLimit_ != 0 && residentBytes() > memoryLimit_)
      fired_ = WatchStop::Memory;
    // Under the lock, so disarm() cannot clear the interruption before it is set.
    if (fired_ != WatchStop::None) engine_.setInterrupted(true);
  }
}

}  // namespace pelorane::coin
