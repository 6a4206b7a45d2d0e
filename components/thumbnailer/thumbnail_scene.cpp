#include "thumbnail_scene.h"

#include <Inventor/SbBox3f.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoRotation.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransformSeparator.h>

#include <algorithm>
#include <vector>

#include "drawing/bindables.h"
#include "drawing/viewpoint_camera.h"

namespace pelorane::thumbnailer {
namespace {

// Thumbnails are square; the bounds do not depend on the size.
const SbViewportRegion kSquare(256, 256);

SbBox3f boundsOf(SoNode* world) {
  SoGetBoundingBoxAction bounds(kSquare);
  bounds.apply(world);
  return bounds.getBoundingBox();
}

SoCamera* firstCamera(SoNode* world) {
  SoSearchAction search;
  search.setType(SoCamera::getClassTypeId());
  search.setInterest(SoSearchAction::FIRST);
  search.apply(world);
  return search.getPath() ? static_cast<SoCamera*>(search.getPath()->getTail()) : nullptr;
}

// A Viewpoint's camera has no clipping planes of its own: they are fitted to the world's
// bounds along the view direction, as the viewers do.
void fitClippingPlanes(SoCamera* camera, const SbBox3f& bounds) {
  SbVec3f direction;
  camera->orientation.getValue().multVec(SbVec3f(0, 0, -1), direction);
  const SbVec3f& eye = camera->position.getValue();
  const SbVec3f& low = bounds.getMin();
  const SbVec3f& high = bounds.getMax();
  float nearest = 0;
  float farthest = 0;
  for (int corner = 0; corner < 8; ++corner) {
    const SbVec3f point((corner & 1) ? high[0] : low[0], (corner & 2) ? high[1] : low[1],
                        (corner & 4) ? high[2] : low[2]);
    const float depth = (point - eye).dot(direction);
    nearest = corner == 0 ? depth : std::min(nearest, depth);
    farthest = corner == 0 ? depth : std::max(farthest, depth);
  }
  if (farthest <= 0) return;  // the world lies behind the camera
  camera->farDistance = farthest * 1.01f;
  // A near plane too close to the eye spends the depth buffer's precision on nothing.
  camera->nearDistance = std::max(nearest * 0.99f, farthest / 1000);
}

// The light SoQt's viewers carry along with the camera.
SoNode* headlight(const SbRotation& orientation) {
  auto* group = new SoTransformSeparator;
  auto* rotation = new SoRotation;
  rotation->rotation = orientation;
  auto* light = new SoDirectionalLight;
  light->direction = SbVec3f(1, -1, -10);
  group->addChild(rotation);
  group->addChild(light);
  return group;
}

}  // namespace

SoSeparator* thumbnailScene(SoSeparator* world) {
  const SbBox3f bounds = boundsOf(world);
  if (bounds.isEmpty()) return nullptr;
  auto* scene = new SoSeparator;
  scene->ref();
  SoCamera* camera = firstCamera(world);
  if (!camera) {
    camera = coin::viewpointCamera(world);
    if (camera) {
      fitClippingPlanes(camera, bounds);
    } else {
      camera = new SoPerspectiveCamera;
      camera->viewAll(world, kSquare);
    }
    scene->addChild(camera);
  }
  // As a viewer shows a world: its first Background, Fog and NavigationInfo in force.
  const std::vector<coin::BindableNode> bindables = coin::findBindables(world);
  coin::bindFirst(bindables);
  scene->addChild(coin::newBoundEnvironment(world, bindables));
  if (coin::headlightWanted(bindables)) scene->addChild(headlight(camera->orientation.getValue()));
  scene->addChild(world);
  return scene;
}

}  // namespace pelorane::thumbnailer
