// The moves of a camera that every way of moving is made of, on a pose of its own so that they
// can be computed, tested and animated away from any viewer.
#pragma once

#include <Inventor/SbRotation.h>
#include <Inventor/SbVec3f.h>

class SoCamera;

namespace pelorane::coin {

struct Pose {
  SbVec3f position;
  SbRotation orientation;

  SbVec3f direction() const;  // where the eye looks
  SbVec3f right() const;
  SbVec3f cameraUp() const;
};

Pose poseOf(const SoCamera* camera);
void setPose(SoCamera* camera, const Pose& pose);

// Turned by `angle` (radians, positive to the left) around the world's `up`, in place.
Pose turned(const Pose& pose, const SbVec3f& up, float angle);

// Looking up by `angle` (radians), never past the vertical.
Pose pitched(const Pose& pose, const SbVec3f& up, float angle);

// The view seen from `pose` turned around the point `distance` ahead: `yaw` around `up`,
// `pitch` around the view's right, as when the world is turned in the hand.
Pose orbited(const Pose& pose, const SbVec3f& up, float distance, float yaw, float pitch);

// Moved by `right` and `upward` in the view's plane and `forward` along the view.
Pose shifted(const Pose& pose, float right, float upward, float forward);

// The same heading with the view's up along the world's `up` and no tilt: the view levelled.
Pose levelled(const Pose& pose, const SbVec3f& up);

// The direction along the ground in which a walker looking from `pose` goes forward.
SbVec3f heading(const Pose& pose, const SbVec3f& up);

// The pose `t` (0 to 1) of the way from `from` to `to`.
Pose between(const Pose& from, const Pose& to, float t);

}  // namespace pelorane::coin
