// Where the router sends each mouse event, with a scene whose answers the test chooses.
#include <gtest/gtest.h>

#include <Inventor/SoDB.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <vector>

#include "view/pointer_router.h"

namespace pelorane::coin {
namespace {

using Route = PointerRouter::Route;

// Left of x = 100 a TouchSensor's geometry, from 100 to 200 an Anchor, then nothing.
PointerTarget sceneAt(const SbVec2s& at) {
  PointerTarget target;
  if (at[0] < 100) {
    target.kind = PointerTarget::Kind::Sensor;
  } else if (at[0] < 200) {
    target.kind = PointerTarget::Kind::Anchor;
    target.urls << QStringLiteral("b.wrl");
    target.description = QStringLiteral("Vers b");
  }
  return target;
}

class PointerRouterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SoDB::init();
    static int argc = 1;
    static char name[] = "pointer_router_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }

  void SetUp() override {
    router_.setEvents({[this](const PointerTarget& t) { over_.push_back(t); },
                       [this](const PointerTarget& t) { clicked_.push_back(t); }});
    router_.setScene(true, QStringLiteral("/mondes/a.wrl"));
    over_.clear();
  }

  Route button(SoButtonEvent::State state, short x,
               SoMouseButtonEvent::Button which = SoMouseButtonEvent::BUTTON1) {
    SoMouseButtonEvent event;
    event.setButton(which);
    event.setState(state);
    event.setPosition(SbVec2s(x, 50));
    return router_.route(event);
  }
  Route press(short x) { return button(SoButtonEvent::DOWN, x); }
  Route release(short x) { return button(SoButtonEvent::UP, x); }
  Route move(short x) {
    SoLocation2Event event;
    event.setPosition(SbVec2s(x, 50));
    return router_.route(event);
  }

  static void wait(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  // Until `done`, within a watchdog generous enough for a loaded machine.
  static void waitUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  PointerRouter router_{[](const SbVec2s& at, const QString&) { return sceneAt(at); },
                        [this](bool hand) { hand_ = hand; }};
  std::vector<PointerTarget> over_;
  std::vector<PointerTarget> clicked_;
  bool hand_ = false;
};

TEST_F(PointerRouterTest, AWorldWithoutSensorsIsNeverPicked) {
  router_.setScene(false, QStringLiteral("/mondes/a.wrl"));
  EXPECT_EQ(press(10), Route::Viewer);
  EXPECT_EQ(move(150), Route::Viewer);
  EXPECT_EQ(release(150), Route::Viewer);
  wait(100);
  EXPECT_EQ(router_.picks(), 0);
  EXPECT_FALSE(hand_);
}

TEST_F(PointerRouterTest, APressOnASensorGoesToTheSceneUpToItsRelease) {
  EXPECT_EQ(press(10), Route::Scene);
  EXPECT_TRUE(hand_);
  // The drag stays with the scene wherever the pointer goes, other buttons too.
  EXPECT_EQ(move(300), Route::Scene);
  EXPECT_EQ(button(SoButtonEvent::DOWN, 300, SoMouseButtonEvent::BUTTON3), Route::Scene);
  EXPECT_EQ(button(SoButtonEvent::UP, 300, SoMouseButtonEvent::BUTTON3), Route::Scene);
  EXPECT_EQ(release(300), Route::Scene);
  EXPECT_EQ(move(300), Route::Viewer);
  EXPECT_TRUE(clicked_.empty());
}

TEST_F(PointerRouterTest, APressElsewhereNavigatesWithoutPickingTheDrag) {
  EXPECT_EQ(press(300), Route::Viewer);
  const int picks = router_.picks();
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(move(10), Route::Viewer);
  EXPECT_EQ(move(150), Route::Viewer);
  wait(100);
  EXPECT_EQ(router_.picks(), picks);  // no hover while the view is moved
  EXPECT_EQ(release(150), Route::Viewer);
  // The middle button navigates over sensors too.
  EXPECT_EQ(button(SoButtonEvent::DOWN, 10, SoMouseButtonEvent::BUTTON2), Route::Viewer);
  EXPECT_EQ(button(SoButtonEvent::UP, 10, SoMouseButtonEvent::BUTTON2), Route::Viewer);
}

TEST_F(PointerRouterTest, AnAnchorIsFollowedWhenReleasedOverIt) {
  EXPECT_EQ(press(150), Route::Scene);
  EXPECT_EQ(release(160), Route::Scene);
  ASSERT_EQ(clicked_.size(), 1U);
  EXPECT_EQ(clicked_[0].urls, QStringList{QStringLiteral("b.wrl")});
  // Released over something else: the click is given up, as in a browser.
  press(150);
  release(10);
  press(150);
  release(300);
  EXPECT_EQ(clicked_.size(), 1U);
}

TEST_F(PointerRouterTest, ThePointerAtRestShowsTheHandAtABoundedRate) {
  for (short x = 0; x < 200; x += 2) EXPECT_EQ(move(static_cast<short>(300 - x)), Route::Viewer);
  EXPECT_LE(router_.picks(), 1);  // a hundred moves at once: not a pick each
  // The pick at rest comes when the machine gets to it: what counts is that one comes, and
  // only one for the pointer at rest.
  waitUntil([this] { return hand_; });
  wait(150);
  EXPECT_LE(router_.picks(), 2);
  ASSERT_FALSE(over_.empty());
  EXPECT_EQ(over_.back().kind, PointerTarget::Kind::Anchor);
  EXPECT_EQ(over_.back().description, QStringLiteral("Vers b"));
  EXPECT_TRUE(hand_);
  move(400);
  waitUntil([this] { return !hand_; });
  EXPECT_EQ(over_.back().kind, PointerTarget::Kind::None);
  EXPECT_FALSE(hand_);
}

TEST_F(PointerRouterTest, ANewSceneForgetsTheOldOne) {
  press(150);
  EXPECT_TRUE(hand_);
  router_.setScene(true, QStringLiteral("/mondes/b.wrl"));
  EXPECT_FALSE(hand_);
  EXPECT_EQ(over_.back().kind, PointerTarget::Kind::None);
  // The release of a press made in the old scene is the viewer's.
  EXPECT_EQ(release(150), Route::Viewer);
  EXPECT_TRUE(clicked_.empty());
}

}  // namespace
}  // namespace pelorane::coin
