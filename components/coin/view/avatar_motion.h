// The avatar walking or flying through a world, one step at a time: it keeps its collision
// distance from geometry, sliding along what stops it, and when walking stands its height above
// the ground below, falls where the ground drops and climbs steps up to its step height.
#pragma once

#include <vector>

#include "avatar.h"
#include "camera_moves.h"

class SoNode;

namespace pelorane::coin {

// What the user asks of the avatar at one moment, each per second.
struct Motion {
  float forward = 0;  // metres along the heading (walking) or the view (flying)
  float right = 0;    // metres sideways
  float upward = 0;   // metres along the view's up, flying only
  float turn = 0;     // radians to the left, around the avatar's up
  float pitch = 0;    // radians up
  bool any() const { return forward != 0 || right != 0 || upward != 0 || turn != 0 || pitch != 0; }
};

class AvatarMotion {
 public:
  // `world` is referenced while the motion lives.
  AvatarMotion(SoNode* world, const Avatar& avatar, bool walking);
  ~AvatarMotion();
  AvatarMotion(const AvatarMotion&) = delete;
  AvatarMotion& operator=(const AvatarMotion&) = delete;

  // The pose `seconds` of `motion` lead to from `pose`.
  Pose step(const Pose& pose, const Motion& motion, double seconds);

  // Standing on the ground, or above nothing, or flying: without motion, steps change nothing.
  bool settled() const { return settled_; }
  // Collision nodes met by the last step that the step before had not met.
  const std::vector<SoNode*>& newlyMet() const { return newlyMet_; }
  const Avatar& avatar() const { return avatar_; }

 private:
  SbVec3f collide(const SbVec3f& eye, const SbVec3f& move, std::vector<SoNode*>& met) const;
  SbVec3f stand(const SbVec3f& before, const SbVec3f& eye, double seconds);

  SoNode* world_;
  Avatar avatar_;
  bool walking_;
  float fallSpeed_ = 0;
  bool settled_ = false;
  std::vector<SoNode*> met_;  // by the last step
  std::vector<SoNode*> newlyMet_;
};

}  // namespace pelorane::coin
