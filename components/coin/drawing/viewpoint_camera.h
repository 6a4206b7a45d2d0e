// The camera a world starts with: its first Viewpoint, placed by the transforms above it.
#pragma once

#include <QString>

class SoCamera;
class SoNode;

namespace pelorane::coin {

// True when the world brings a camera of its own (VRML 1.0 and Inventor files do).
bool hasOwnCamera(SoNode* world);

// A new unreferenced camera at the world's first Viewpoint, or nullptr when it has none.
SoCamera* viewpointCamera(SoNode* world);

// Puts `camera` at the world's Viewpoint DEF'd `name`; false when there is none.
bool moveToViewpoint(SoNode* world, const QString& name, SoCamera* camera);

}  // namespace pelorane::coin
