#include "viewpoint_camera.h"

#include <Inventor/SbLinear.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/VRMLnodes/SoVRMLViewpoint.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>

#include "bindables.h"

namespace pelorane::coin {

bool hasOwnCamera(SoNode* world) {
  SoSearchAction search;
  search.setType(SoCamera::getClassTypeId());
  search.setInterest(SoSearchAction::FIRST);
  search.apply(world);
  return search.getPath() != nullptr;
}

namespace {

// The path to `viewpoint`, referenced once for the caller.
SoPath* viewpointPath(SoNode* world, SoNode* viewpoint) {
  if (!viewpoint) return nullptr;
  SoSearchAction search;
  search.setNode(viewpoint);
  search.setInterest(SoSearchAction::FIRST);
  search.apply(world);
  SoPath* path = search.getPath();
  if (path) path->ref();
  return path;
}

// Coin's viewers bind a Viewpoint without the rotations above it, so the camera is placed here
// from the Viewpoint's own fields and its full transform.
void placeAt(SoPath* path, SoCamera* camera) {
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
  toWorld.multVecMatrix(viewpoint->position.getValue(), position);

  camera->position = position;
  camera->orientation = viewpoint->orientation.getValue() * rotation;
  if (camera->isOfType(SoPerspectiveCamera::getClassTypeId()))
    static_cast<SoPerspectiveCamera*>(camera)->heightAngle = viewpoint->fieldOfView.getValue();
}

}  // namespace

SoCamera* viewpointCamera(SoNode* world) {
  SoPath* path = viewpointPath(world, firstOf(findBindables(world), Bindable::Viewpoint));
  if (!path) return nullptr;
  auto* camera = new SoPerspectiveCamera;
  placeAt(path, camera);
  path->unref();
  return camera;
}

SoNode* viewpointNamed(SoNode* world, const QString& name) {
  SoSearchAction search;
  search.setType(SoVRMLViewpoint::getClassTypeId());
  search.setName(SbName(name.toUtf8().constData()));
  search.setInterest(SoSearchAction::FIRST);
  search.apply(world);
  return search.getPath() ? search.getPath()->getTail() : nullptr;
}

bool moveToViewpoint(SoNode* world, SoNode* viewpoint, SoCamera* camera) {
  SoPath* path = viewpointPath(world, viewpoint);
  if (!path) return false;
  placeAt(path, camera);
  path->unref();
  return true;
}

}  // namespace pelorane::coin
