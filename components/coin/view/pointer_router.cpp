/*
 * Each event enters by route(), which keeps a mask of the buttons held and hands the first button
 * to press() and release(). A press that picks a target sets a grab, and until its release the
 * moves and the other buttons go to the scene too. With no button down, moves only note a
 * position, which a single-shot timer picks later. Picks made for a press, a release or a hover
 * end in setHover(), which alone changes the cursor and reports a new target. Until setScene()
 * announces a scene with pointer nodes, everything goes to the viewer.
 */
#include "pointer_router.h"

#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>

#include <algorithm>
#include <utility>

namespace pelorane::coin {
namespace {

// The pointer at rest over the view is picked at most this often, and never more than a
// quarter of the time when a pick takes long (a large world).
constexpr qint64 kHoverEveryMs = 40;
constexpr qint64 kSlowestHoverMs = 1000;
constexpr qint64 kHoverCostFactor = 4;

}  // namespace

PointerRouter::PointerRouter(std::function<PointerTarget(const SbVec2s&, const QString&)> pick,
                             std::function<void(bool)> showHand)
    : pick_(std::move(pick)), showHand_(std::move(showHand)) {
  hoverTimer_.setSingleShot(true);
  hoverTimer_.setInterval(static_cast<int>(kHoverEveryMs));
  QObject::connect(&hoverTimer_, &QTimer::timeout, [this] {
    // A button may have gone down since the timer was started; the hover is then left as it is.
    if (buttonsDown_ == 0) setHover(pickAt(hoverPosition_));
  });
}

void PointerRouter::setScene(bool holdsPointerNodes, const QString& worldFile) {
  active_ = holdsPointerNodes;
  worldFile_ = worldFile;
  grabbed_ = false;
  pressed_ = {};
  hoverTimer_.stop();
  setHover({});
}

PointerTarget PointerRouter::pickAt(const SbVec2s& position) {
  ++picks_;
  QElapsedTimer clock;
  clock.start();
  PointerTarget target = pick_(position, worldFile_);
  const qint64 cost = clock.elapsed();
  // The next wait follows the cost of this pick: 5 ms gives 20, raised to 40; 100 ms gives 400;
  // 300 ms gives 1200, cut to 1000.
  hoverTimer_.setInterval(
      static_cast<int>(std::clamp(cost * kHoverCostFactor, kHoverEveryMs, kSlowestHoverMs)));
  return target;
}

PointerRouter::Route PointerRouter::route(const SoEvent& event) {
  if (!active_) return Route::Viewer;
  const SbVec2s position = event.getPosition();
  if (event.isOfType(SoMouseButtonEvent::getClassTypeId())) {
    const auto& button = static_cast<const SoMouseButtonEvent&>(event);
    const bool first = button.getButton() == SoMouseButtonEvent::BUTTON1;
    // One bit for each button, so that releasing one leaves the others held: BUTTON1 is 2 and
    // BUTTON3 is 8, both down make 10, and BUTTON1 coming up leaves 8.
    const int bit = 1 << static_cast<int>(button.getButton());
    if (button.getState() == SoButtonEvent::DOWN) {
      buttonsDown_ |= bit;
      if (first) return press(position);
    } else if (button.getState() == SoButtonEvent::UP) {
      buttonsDown_ &= ~bit;
      if (first) return release(position);
    }
    return grabbed_ ? Route::Scene : Route::Viewer;
  }
  if (event.isOfType(SoLocation2Event::getClassTypeId())) {
    if (grabbed_) return Route::Scene;
    if (buttonsDown_ == 0) hoverLater(position);
  }
  return Route::Viewer;
}

void PointerRouter::left() {
  hoverTimer_.stop();
  if (!grabbed_) setHover({});
}

bool PointerRouter::overTarget(const SbVec2s& position) {
  return active_ && pickAt(position).kind != PointerTarget::Kind::None;
}

PointerRouter::Route PointerRouter::press(const SbVec2s& position) {
  // A release lost to a box that took the pointer ends the old grab here.
  grabbed_ = false;
  const PointerTarget target = pickAt(position);
  setHover(target);
  if (target.kind == PointerTarget::Kind::None) return Route::Viewer;
  grabbed_ = true;
  pressed_ = target;
  return Route::Scene;
}

PointerRouter::Route PointerRouter::release(const SbVec2s& position) {
  if (!grabbed_) return Route::Viewer;
  grabbed_ = false;
  // Taken out before the callback, which thus gets a copy that stays valid even if it leads to
  // setScene(), where pressed_ is cleared.
  const PointerTarget pressed = std::exchange(pressed_, {});
  if (pressed.kind == PointerTarget::Kind::Anchor) {
    // A link is followed when the button comes up where it went down, as in a browser.
    const PointerTarget now = pickAt(position);
    setHover(now);
    if (now == pressed && events_.clicked) events_.clicked(pressed);
  }
  return Route::Scene;
}

void PointerRouter::hoverLater(const SbVec2s& position) {
  hoverPosition_ = position;
  // A running timer is not started again: a pointer that keeps moving would otherwise put off its
  // pick for ever. The pick uses the latest position.
  if (!hoverTimer_.isActive()) hoverTimer_.start();
}

void PointerRouter::setHover(const PointerTarget& target) {
  if (target == hover_) return;
  const bool hand = target.kind != PointerTarget::Kind::None;
  const bool wasHand = hover_.kind != PointerTarget::Kind::None;
  hover_ = target;
  // Passing from one Anchor straight to a different one keeps the hand but still reports the new
  // target.
  if (hand != wasHand) showHand_(hand);
  if (events_.over) events_.over(target);
}

}  // namespace pelorane::coin
