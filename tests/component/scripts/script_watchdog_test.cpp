// The watchdog stops a script's call on the bound it passed: its time, or the program's growth.
#include <gtest/gtest.h>

#include <QJSEngine>
#include <chrono>
#include <new>

#include "scripts/script_watchdog.h"

namespace pelorane::coin {
namespace {

using std::chrono::milliseconds;

// Generous: these bounds only say that the call ends at all.
constexpr milliseconds kWatch{30000};

class ScriptWatchdogTest : public ::testing::Test {
 protected:
  WatchStop run(const char* code, milliseconds bound) {
    return runWatched(watchdog_, bound,
                      [&] { result_ = engine_.evaluate(QString::fromUtf8(code)); });
  }

  QJSEngine engine_;
  ScriptWatchdog watchdog_{engine_, std::size_t{32} << 20};
  QJSValue result_;
};

TEST_F(ScriptWatchdogTest, AScriptThatKeepsTakingMemoryIsStoppedForIt) {
  EXPECT_EQ(run("var kept = []; for (;;) kept.push(new Array(4096).fill(1.5));", kWatch),
            WatchStop::Memory);
  EXPECT_TRUE(result_.isError());
}

TEST_F(ScriptWatchdogTest, AScriptThatNeverReturnsIsStoppedForItsTime) {
  EXPECT_EQ(run("for (;;) { }", milliseconds{50}), WatchStop::Time);
}

TEST_F(ScriptWatchdogTest, AnExceptionEndsTheWatchAndTheNextCallRuns) {
  EXPECT_THROW(runWatched(watchdog_, kWatch, [] { throw std::bad_alloc(); }), std::bad_alloc);
  EXPECT_EQ(run("6 * 7", kWatch), WatchStop::None);
  EXPECT_EQ(result_.toInt(), 42);
}

}  // namespace
}  // namespace pelorane::coin
