/*
 * Tells whether a world brings its own camera, and builds one from the first Viewpoint found in
 * it. The search yields a path, the path yields the accumulated transform, and that transform
 * carries the Viewpoint's fields into world space. The new camera is returned without being added
 * to the world.
 */
#include "viewpoint_camera.h"

#include <Inventor/SbLinear.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/VRMLnodes/SoVRMLViewpoint.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>

namespace pelorane::coin {

bool hasOwnCamera(SoNode* world) {
  SoSearchAction search;
  search.setType(SoCamera::getClassTypeId());
  search.setInterest(SoSearchAction::FIRST);
  search.apply(world);
  return search.getPath() != nullptr;
}

// Coin's viewers bind a Viewpoint without the rotations above it, so the camera is built here
// from the Viewpoint's own fields and its full transform.
SoCamera* viewpointCamera(SoNode* world) {
  SoSearchAction search;
  search.setType(SoVRMLViewpoint::getClassTypeId());
  search.setInterest(SoSearchAction::FIRST);
  search.apply(world);
  SoPath* path = search.getPath();
  if (!path) return nullptr;
  path->ref();
  auto* viewpoint = static_cast<SoVRMLViewpoint*>(path->getTail());
  SoGetMatrixAction matrixAction(SbViewportRegion(1, 1));
  matrixAction.apply(path);
  const SbMatrix& toWorld = matrixAction.getMatrix();

  SbVec3f translation;
  SbRotation rotation;
  SbVec3f scale;
  SbRotation scaleOrientation;
  toWorld.getTransform(translation, rotation, scale, scaleOrientation);
  SbVec3f position;
  // The full matrix applies scale too: under a scale of 2, a position of (0, 0, 10) lands at (0,
  // 0, 20).
  toWorld.multVecMatrix(viewpoint->position.getValue(), position);

  auto* camera = new SoPerspectiveCamera;
  camera->position = position;
  // Inventor applies the left rotation first: the Viewpoint's own, then its parents'.
  camera->orientation = viewpoint->orientation.getValue() * rotation;
  camera->heightAngle = viewpoint->fieldOfView.getValue();
  path->unref();
  // Handed over with no reference taken; the caller must ref it.
  return camera;
}

}  // namespace pelorane::coin
