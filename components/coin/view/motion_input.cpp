#include "motion_input.h"

#include <Inventor/SbVec2f.h>

#include <algorithm>
#include <numbers>

namespace pelorane::coin {
namespace {

constexpr float kTurnRate = std::numbers::pi_v<float> / 3;  // radians a second, keys held
// A drag of this share of the view asks for the avatar's speed, or for kTurnRate; a longer one
// for up to kMostTimes as much.
constexpr float kDragForFull = 0.25f;
constexpr float kMostTimes = 4;

unsigned bitOf(Arrow arrow) { return 1U << static_cast<unsigned>(arrow); }

// How far the drag has gone, in full-speed units: x to the right, y up.
SbVec2f dragged(const SbVec2s& from, const SbVec2s& at, const SbVec2s& viewSize) {
  const auto scaled = [](int by, int size) {
    const float full = std::max(1.0f, static_cast<float>(size) * kDragForFull);
    return std::clamp(static_cast<float>(by) / full, -kMostTimes, kMostTimes);
  };
  return {scaled(at[0] - from[0], viewSize[0]), scaled(at[1] - from[1], viewSize[1])};
}

}  // namespace

void MotionInput::setArrow(Arrow arrow, bool down) {
  if (down) {
    held_ |= bitOf(arrow);
  } else {
    held_ &= ~bitOf(arrow);
  }
}

bool MotionInput::held(Arrow arrow) const { return (held_ & bitOf(arrow)) != 0; }

void MotionInput::press(Drag drag, const SbVec2s& at) {
  dragging_ = true;
  drag_ = drag;
  from_ = at;
  at_ = at;
}

void MotionInput::clear() {
  held_ = 0;
  dragging_ = false;
}

Motion MotionInput::motion(Way way, const Avatar& avatar, const SbVec2s& viewSize) const {
  Motion motion;
  const auto axis = [this](Arrow plus, Arrow minus) {
    return (held(plus) ? 1.0f : 0.0f) - (held(minus) ? 1.0f : 0.0f);
  };
  motion.forward = axis(Arrow::Up, Arrow::Down) * avatar.speed;
  motion.turn = axis(Arrow::Left, Arrow::Right) * kTurnRate;
  if (dragging_) {
    const SbVec2f by = dragged(from_, at_, viewSize);
    switch (drag_) {
      case Drag::Move:
        motion.forward += by[1] * avatar.speed;
        motion.turn -= by[0] * kTurnRate;
        break;
      case Drag::Look:
        motion.turn -= by[0] * kTurnRate;
        motion.pitch += by[1] * kTurnRate;
        break;
      case Drag::Slide:
        motion.right += by[0] * avatar.speed;
        if (way == Way::Fly) motion.upward += by[1] * avatar.speed;
        break;
    }
  }
  return motion;
}

SbVec2f MotionInput::examineTurn() const {
  const auto axis = [this](Arrow plus, Arrow minus) {
    return (held(plus) ? 1.0f : 0.0f) - (held(minus) ? 1.0f : 0.0f);
  };
  return {axis(Arrow::Left, Arrow::Right) * kTurnRate, axis(Arrow::Up, Arrow::Down) * kTurnRate};
}

}  // namespace pelorane::coin
