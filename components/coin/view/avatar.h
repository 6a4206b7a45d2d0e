// The user's body in a world, as the bound NavigationInfo sizes it: how close it comes to
// geometry, how high its eyes are above the ground, the steps it climbs, its pace, and how far
// it sees.
#pragma once

#include <Inventor/SbVec3f.h>

class SoNode;

namespace pelorane::coin {

struct Avatar {
  float collisionDistance = 0.25f;  // metres kept between the eye and any geometry
  float height = 1.6f;              // of the eye above the ground
  float stepHeight = 0.75f;         // the highest step climbed
  float speed = 1.0f;               // metres per second, walking or flying
  float visibilityLimit = 0.0f;     // the far plane; 0: no limit
  SbVec3f up{0, 1, 0};              // against gravity, in world coordinates
};

// The avatar of `navigationInfo` (nullptr: a world without one), its lengths scaled by
// `scale` and its up turned to `up`: those of the bound Viewpoint's coordinate system.
Avatar avatarOf(const SoNode* navigationInfo, float scale = 1.0f, const SbVec3f& up = {0, 1, 0});

}  // namespace pelorane::coin
