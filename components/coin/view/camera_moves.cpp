#include "camera_moves.h"

#include <Inventor/nodes/SoCamera.h>

#include <cmath>

namespace pelorane::coin {
namespace {

// How close to the vertical the view may look, as the cosine of the angle left.
constexpr float kSteepest = 0.995f;

SbVec3f along(const SbRotation& rotation, const SbVec3f& axis) {
  SbVec3f turned;
  rotation.multVec(axis, turned);
  return turned;
}

}  // namespace

SbVec3f Pose::direction() const { return along(orientation, SbVec3f(0, 0, -1)); }
SbVec3f Pose::right() const { return along(orientation, SbVec3f(1, 0, 0)); }
SbVec3f Pose::cameraUp() const { return along(orientation, SbVec3f(0, 1, 0)); }

Pose poseOf(const SoCamera* camera) {
  return {camera->position.getValue(), camera->orientation.getValue()};
}

void setPose(SoCamera* camera, const Pose& pose) {
  if (camera->position.getValue() != pose.position) camera->position = pose.position;
  if (!(camera->orientation.getValue() == pose.orientation)) camera->orientation = pose.orientation;
}

Pose turned(const Pose& pose, const SbVec3f& up, float angle) {
  return {pose.position, pose.orientation * SbRotation(up, angle)};
}

Pose pitched(const Pose& pose, const SbVec3f& up, float angle) {
  const Pose tilted{pose.position, pose.orientation * SbRotation(pose.right(), angle)};
  // Past the vertical the view would turn over: it stops short of it.
  if (std::fabs(tilted.direction().dot(up)) > kSteepest &&
      std::fabs(tilted.direction().dot(up)) > std::fabs(pose.direction().dot(up)))
    return pose;
  return tilted;
}

Pose orbited(const Pose& pose, const SbVec3f& up, float distance, float yaw, float pitch) {
  const SbVec3f centre = pose.position + pose.direction() * distance;
  Pose turnedAround = pitched(turned(pose, up, yaw), up, pitch);
  turnedAround.position = centre - turnedAround.direction() * distance;
  return turnedAround;
}

Pose shifted(const Pose& pose, float right, float upward, float forward) {
  return {
      pose.position + pose.right() * right + pose.cameraUp() * upward + pose.direction() * forward,
      pose.orientation};
}

SbVec3f heading(const Pose& pose, const SbVec3f& up) {
  SbVec3f flat = pose.direction() - up * pose.direction().dot(up);
  // Looking straight down or up, forward is where the top of the view points.
  if (flat.length() < 1e-3f) flat = pose.cameraUp() - up * pose.cameraUp().dot(up);
  if (flat.normalize() == 0) return {0, 0, -1};
  return flat;
}

Pose levelled(const Pose& pose, const SbVec3f& up) {
  const SbVec3f forward = heading(pose, up);
  // The rotation taking the camera's own frame (-Z ahead, +Y up) to the levelled one.
  const SbRotation toHeading(SbVec3f(0, 0, -1), forward);
  SbVec3f upAfter;
  toHeading.multVec(SbVec3f(0, 1, 0), upAfter);
  // Both ups are square to the heading, so the arc between them turns about it; when they are
  // opposite, that arc has no axis of its own.
  const SbRotation roll =
      upAfter.dot(up) < -kSteepest ? SbRotation(forward, float(M_PI)) : SbRotation(upAfter, up);
  return {pose.position, toHeading * roll};
}

Pose between(const Pose& from, const Pose& to, float t) {
  return {from.position + (to.position - from.position) * t,
          SbRotation::slerp(from.orientation, to.orientation, t)};
}

}  // namespace pelorane::coin
