// The camera a world starts with: its first Viewpoint (not one of its Inline parts'), placed by
// the transforms above it.
#pragma once

#include <QString>

class SoCamera;
class SoNode;

namespace pelorane::coin {

// True when the world brings a camera of its own (VRML 1.0 and Inventor files do).
bool hasOwnCamera(SoNode* world);

// A new unreferenced camera at the world's first Viewpoint, or nullptr when it has none.
SoCamera* viewpointCamera(SoNode* world);

// The world's first Viewpoint DEF'd `name`, or nullptr.
SoNode* viewpointNamed(SoNode* world, const QString& name);

// Puts `camera` at `viewpoint`, a Viewpoint of `world`; false when the world does not hold it.
bool moveToViewpoint(SoNode* world, SoNode* viewpoint, SoCamera* camera);

}  // namespace pelorane::coin
