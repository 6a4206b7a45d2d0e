// The camera a world starts with: its first Viewpoint (not one of its Inline parts'), placed by
// the transforms above it.
#pragma once

#include <Inventor/SbRotation.h>
#include <Inventor/SbVec3f.h>

#include <QString>
#include <optional>

class SoCamera;
class SoNode;

namespace pelorane::coin {

// True when the world brings a camera of its own (VRML 1.0 and Inventor files do).
bool hasOwnCamera(SoNode* world);

// A new unreferenced camera at the world's first Viewpoint, or nullptr when it has none.
SoCamera* viewpointCamera(SoNode* world);

// A Viewpoint's description, on one line; empty when it has none.
QString viewpointDescription(const SoNode* viewpoint);

// Whether binding the Viewpoint moves the view to it (its jump field).
bool viewpointJumps(const SoNode* viewpoint);

// The world's first Viewpoint DEF'd `name`, or nullptr.
SoNode* viewpointNamed(SoNode* world, const QString& name);

// Puts `camera` at `viewpoint`, a Viewpoint of `world`; false when the world does not hold it.
bool moveToViewpoint(SoNode* world, SoNode* viewpoint, SoCamera* camera);

// Where a Viewpoint puts the camera, in world coordinates, and the coordinate system it
// stands in: the scale of the transforms above it and their +Y, the avatar's up.
struct ViewpointPlace {
  SbVec3f position;
  SbRotation orientation;
  float fieldOfView = 0.785398f;
  float scale = 1;
  SbVec3f up{0, 1, 0};
};

// The place of `viewpoint` in `world`, or nothing when the world does not hold it.
std::optional<ViewpointPlace> viewpointPlace(SoNode* world, SoNode* viewpoint);

}  // namespace pelorane::coin
