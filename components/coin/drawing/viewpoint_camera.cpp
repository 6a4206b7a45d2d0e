/*
 * Finds Viewpoints in a world and turns them into camera settings. The work goes through a path
 * from the world down to the Viewpoint, since the transforms above it are known only along a path;
 * where a node is used several times, the first path found counts. Whoever gets a path from
 * viewpointPath releases it after placeOf or placeAt has read it.
 */
#include "viewpoint_camera.h"

#include <Inventor/SbLinear.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/VRMLnodes/SoVRMLViewpoint.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>

#include <cmath>

#include "bindables.h"

namespace pelorane::coin {

bool hasOwnCamera(SoNode* world) {
  // The type matches derived classes too, so a perspective or an orthographic camera is found
  // alike.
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
  // The search lets go of its path when it is destroyed on return; this reference keeps the path
  // alive.
  if (path) path->ref();
  return path;
}

// Coin's viewers bind a Viewpoint without the rotations above it, so the camera is placed here
// from the Viewpoint's own fields and its full transform.
ViewpointPlace placeOf(SoPath* path) {
  // The cast is unchecked: the path must end in a Viewpoint.
  auto* viewpoint = static_cast<SoVRMLViewpoint*>(path->getTail());
  SoGetMatrixAction matrixAction(SbViewportRegion(1, 1));
  matrixAction.apply(path);
  const SbMatrix& toWorld = matrixAction.getMatrix();

  SbVec3f translation;
  SbRotation rotation;
  SbVec3f scale;
  SbRotation scaleOrientation;
  toWorld.getTransform(translation, rotation, scale, scaleOrientation);
  ViewpointPlace place;
  // The full matrix applies here: a position of (0, 0, 10) under a scale of 2 and a translation of
  // (5, 0, 0) becomes (5, 0, 20).
  toWorld.multVecMatrix(viewpoint->position.getValue(), place.position);
  // The left rotation acts first: the Viewpoint's own turn, then those above it.
  place.orientation = viewpoint->orientation.getValue() * rotation;
  place.fieldOfView = viewpoint->fieldOfView.getValue();
  // Lengths in the Viewpoint's system: a non-uniform scale counts by its mean.
  place.scale = (std::fabs(scale[0]) + std::fabs(scale[1]) + std::fabs(scale[2])) / 3;
  // Turned by the rotation alone, so it keeps length 1 under any scale.
  rotation.multVec(SbVec3f(0, 1, 0), place.up);
  return place;
}

void placeAt(SoPath* path, SoCamera* camera) {
  const ViewpointPlace place = placeOf(path);
  camera->position = place.position;
  camera->orientation = place.orientation;
  // Only a perspective camera has a heightAngle; another kind gets position and orientation alone.
  if (camera->isOfType(SoPerspectiveCamera::getClassTypeId()))
    static_cast<SoPerspectiveCamera*>(camera)->heightAngle = place.fieldOfView;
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

QString viewpointDescription(const SoNode* viewpoint) {
  if (!viewpoint || !viewpoint->isOfType(SoVRMLViewpoint::getClassTypeId())) return {};
  const SbString& text = static_cast<const SoVRMLViewpoint*>(viewpoint)->description.getValue();
  // Line breaks and runs of spaces become single spaces, and the ends are trimmed.
  return QString::fromUtf8(text.getString(), text.getLength()).simplified();
}

bool viewpointJumps(const SoNode* viewpoint) {
  return viewpoint && viewpoint->isOfType(SoVRMLViewpoint::getClassTypeId()) &&
         static_cast<const SoVRMLViewpoint*>(viewpoint)->jump.getValue();
}

SoNode* viewpointNamed(SoNode* world, const QString& name) {
  SoSearchAction search;
  search.setType(SoVRMLViewpoint::getClassTypeId());
  // Added to the type, not replacing it: a node of another type with this name is passed over.
  search.setName(SbName(name.toUtf8().constData()));
  search.setInterest(SoSearchAction::FIRST);
  search.apply(world);
  return search.getPath() ? search.getPath()->getTail() : nullptr;
}

bool moveToViewpoint(SoNode* world, SoNode* viewpoint, SoCamera* camera) {
  SoPath* path = viewpointPath(world, viewpoint);
  // The camera is left untouched in this case.
  if (!path) return false;
  placeAt(path, camera);
  path->unref();
  return true;
}

std::optional<ViewpointPlace> viewpointPlace(SoNode* world, SoNode* viewpoint) {
  SoPath* path = viewpointPath(world, viewpoint);
  if (!path) return std::nullopt;
  const ViewpointPlace place = placeOf(path);
  path->unref();
  return place;
}

}  // namespace pelorane::coin
