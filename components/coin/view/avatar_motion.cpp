#include "avatar_motion.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoNode.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "collision_pick.h"

namespace pelorane::coin {
namespace {

constexpr float kGravity = 9.81f;        // metres per second per second
constexpr float kStandardHeight = 1.6f;  // the avatar gravity is measured for
constexpr float kGroundReach = 1000.0f;  // how far below, in avatar heights, ground is sought
constexpr float kSlack = 1e-4f;          // in avatar heights: what counts as on the ground
constexpr int kSlides = 2;               // surfaces a step may slide along
// Rays reach this many collision distances past the step: a wall met aslant is seen from the
// collision distance away down to about 20 degrees.
constexpr float kReach = 3;

}  // namespace

AvatarMotion::AvatarMotion(SoNode* world, const Avatar& avatar, bool walking)
    : world_(world), avatar_(avatar), walking_(walking), settled_(!walking) {
  if (!world_) return;
  world_->ref();
  // A ray is culled by the groups' bounding boxes only where they are known: without them a
  // pick of a large world tests every triangle. The viewer measures the scene at each frame;
  // measured here too, the first steps are as quick as the others.
  SoGetBoundingBoxAction(SbViewportRegion(1, 1)).apply(world_);
}

AvatarMotion::~AvatarMotion() {
  if (world_) world_->unref();
}

Pose AvatarMotion::step(const Pose& pose, const Motion& motion, double seconds) {
  const auto dt = static_cast<float>(seconds);
  const SbVec3f& up = avatar_.up;
  Pose next = pitched(turned(pose, up, motion.turn * dt), up, motion.pitch * dt);
  SbVec3f move;
  if (walking_) {
    const SbVec3f ahead = heading(next, up);
    const SbVec3f side = ahead.cross(up);
    move = (ahead * motion.forward + side * motion.right) * dt;
  } else {
    move = (next.direction() * motion.forward + next.right() * motion.right +
            next.cameraUp() * motion.upward) *
           dt;
  }
  std::vector<SoNode*> met;
  if (move.length() > 0) next.position = collide(pose.position, move, met);
  if (walking_) next.position = stand(pose.position, next.position, seconds);
  newlyMet_.clear();
  for (SoNode* node : met) {
    if (std::find(met_.begin(), met_.end(), node) == met_.end()) newlyMet_.push_back(node);
  }
  met_ = std::move(met);
  return next;
}

SbVec3f AvatarMotion::collide(const SbVec3f& eye, const SbVec3f& move,
                              std::vector<SoNode*>& met) const {
  // A walker is stopped by what stands above its step height, up to its eyes; a flyer by what
  // is before its eyes.
  std::vector<float> below{0};
  if (walking_) {
    const float knee = std::max(0.0f, avatar_.height - avatar_.stepHeight);
    if (knee > 0) below = {0, knee / 2, knee};
  }
  SbVec3f at = eye;
  SbVec3f left = move;
  for (int slide = 0; slide <= kSlides && left.length() > 0; ++slide) {
    const float length = left.length();
    const SbVec3f direction = left / length;
    std::optional<RayHit> nearest;
    for (const float depth : below) {
      const auto hit = castRay(world_, at - avatar_.up * depth, direction,
                               length + avatar_.collisionDistance * kReach);
      if (hit && (!nearest || hit->distance < nearest->distance)) nearest = hit;
    }
    if (!nearest) return at + left;
    if (nearest->collision && std::find(met.begin(), met.end(), nearest->collision) == met.end())
      met.push_back(nearest->collision);
    // Stopped where the eye is the collision distance from the surface, whatever the angle.
    SbVec3f normal = nearest->normal;
    if (walking_) normal -= avatar_.up * normal.dot(avatar_.up);
    const float facing = normal.normalize() > 0 ? std::fabs(direction.dot(normal)) : 1.0f;
    const float allowed = std::clamp(
        nearest->distance - avatar_.collisionDistance / std::max(facing, 1e-3f), 0.0f, length);
    at += direction * allowed;
    left -= direction * allowed;
    // What is left of the move runs along the surface.
    if (normal.length() == 0) break;
    left -= normal * left.dot(normal);
  }
  return at;
}

SbVec3f AvatarMotion::stand(const SbVec3f& before, const SbVec3f& eye, double seconds) {
  const SbVec3f& up = avatar_.up;
  const float height = avatar_.height;
  const auto ground = castRay(world_, eye, -up, height * kGroundReach);
  settled_ = true;
  if (!ground) {
    // Nothing below: the avatar stays where it is rather than fall for ever.
    fallSpeed_ = 0;
    return eye;
  }
  const float gap = ground->distance - height;  // of the feet above the ground
  const float slack = height * kSlack;
  if (gap < -slack) {
    fallSpeed_ = 0;
    // A step up no higher than the step height is climbed; a higher one stops a walk, though
    // an avatar that was put there stands on it.
    if (-gap <= avatar_.stepHeight + slack || (eye - before).length() == 0) return eye - up * gap;
    return before;
  }
  if (gap > slack) {
    fallSpeed_ += kGravity * (height / kStandardHeight) * static_cast<float>(seconds);
    const float drop = std::min(gap, fallSpeed_ * static_cast<float>(seconds));
    if (drop < gap) settled_ = false;
    return eye - up * drop;
  }
  fallSpeed_ = 0;
  return eye;
}

}  // namespace pelorane::coin
