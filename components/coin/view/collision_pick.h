// Rays cast against a world as its avatar meets it: geometry under a Collision node whose
// collide is FALSE is not there, a Collision node's proxy stands for its children, and lines
// and points have no body.
#pragma once

#include <Inventor/SbVec3f.h>

#include <optional>

class SoNode;

namespace pelorane::coin {

struct RayHit {
  float distance = 0;           // from the ray's start
  SbVec3f normal;               // of the surface hit, in world coordinates, unit length
  SoNode* collision = nullptr;  // the innermost Collision node around what was hit
};

// The first geometry of `world` that the ray from `from` along `direction` (unit length)
// meets within `length`, or nothing.
std::optional<RayHit> castRay(SoNode* world, const SbVec3f& from, const SbVec3f& direction,
                              float length);

}  // namespace pelorane::coin
