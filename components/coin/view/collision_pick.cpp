#include "collision_pick.h"

#include <Inventor/SbLinear.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPath.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/VRMLnodes/SoVRMLCollision.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedLineSet.h>
#include <Inventor/VRMLnodes/SoVRMLPointSet.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/actions/SoSubAction.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoPointSet.h>
#include <Inventor/nodes/SoSeparator.h>

#include <vector>

namespace pelorane::coin {

// A ray pick that walks a world as the avatar meets it. Outside the unnamed namespace: Coin's
// macros give it members that only its type system calls.
class CollisionPickAction : public SoRayPickAction {
  SO_ACTION_HEADER(CollisionPickAction);

 public:
  struct Proxy {
    SoNode* collision;
    SoNode* proxy;
    SbMatrix toWorld;
  };

  static void initClass() {
    SO_ACTION_INIT_CLASS(CollisionPickAction, SoRayPickAction);
    SO_ACTION_ADD_METHOD(SoVRMLCollision, pickCollision);
    for (const SoType type : {SoVRMLIndexedLineSet::getClassTypeId(),
                              SoVRMLPointSet::getClassTypeId(), SoIndexedLineSet::getClassTypeId(),
                              SoLineSet::getClassTypeId(), SoPointSet::getClassTypeId()})
      addMethod(type, nothing);
  }

  CollisionPickAction() : SoRayPickAction(SbViewportRegion(1, 1)) {
    SO_ACTION_CONSTRUCTOR(CollisionPickAction);
  }

  std::vector<Proxy> proxies;  // met on the way, picked afterwards

 private:
  static void nothing(SoAction*, SoNode*) {}

  static void pickCollision(SoAction* action, SoNode* node) {
    auto* collision = static_cast<SoVRMLCollision*>(node);
    if (!collision->collide.getValue()) return;
    if (SoNode* proxy = collision->proxy.getValue()) {
      // Picked on its own, in the Collision node's coordinates: it is no child of the node, so
      // the pick's path cannot go through it.
      static_cast<CollisionPickAction*>(action)->proxies.push_back(
          {collision, proxy, SoModelMatrixElement::get(action->getState())});
      return;
    }
    collision->rayPick(static_cast<SoRayPickAction*>(action));
  }
};

SO_ACTION_SOURCE(CollisionPickAction)

namespace {

constexpr int kMostProxies = 64;

void initOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  CollisionPickAction::initClass();
}

SoNode* innermostCollision(const SoPath* path) {
  for (int i = path->getLength() - 1; i >= 0; --i) {
    if (path->getNode(i)->isOfType(SoVRMLCollision::getClassTypeId())) return path->getNode(i);
  }
  return nullptr;
}

struct Pick {
  std::optional<RayHit> hit;
  std::vector<CollisionPickAction::Proxy> proxies;
};

Pick pickOnce(SoNode* root, const SbVec3f& from, const SbVec3f& direction, float length) {
  CollisionPickAction action;
  action.setRay(from, direction, 0, length);
  action.setPickAll(FALSE);
  action.apply(root);
  Pick pick;
  pick.proxies = std::move(action.proxies);
  if (const SoPickedPoint* point = action.getPickedPoint()) {
    RayHit hit;
    hit.distance = (point->getPoint() - from).length();
    hit.normal = point->getNormal();
    hit.normal.normalize();
    hit.collision = innermostCollision(point->getPath());
    pick.hit = hit;
  }
  return pick;
}

}  // namespace

std::optional<RayHit> castRay(SoNode* world, const SbVec3f& from, const SbVec3f& direction,
                              float length) {
  initOnce();
  if (!world || length <= 0) return std::nullopt;
  Pick pick = pickOnce(world, from, direction, length);
  std::optional<RayHit> best = pick.hit;
  // Proxies hold Collision nodes of their own at times: each is picked in its turn, a few at
  // most, since a proxy may hold its own Collision node.
  std::vector<CollisionPickAction::Proxy> pending = std::move(pick.proxies);
  int proxiesLeft = kMostProxies;
  while (!pending.empty() && proxiesLeft-- > 0) {
    const CollisionPickAction::Proxy proxy = pending.back();
    pending.pop_back();
    auto* placed = new SoSeparator;
    placed->ref();
    auto* transform = new SoMatrixTransform;
    transform->matrix = proxy.toWorld;
    placed->addChild(transform);
    placed->addChild(proxy.proxy);
    Pick inner = pickOnce(placed, from, direction, best ? best->distance : length);
    placed->unref();
    if (inner.hit && (!best || inner.hit->distance < best->distance)) {
      best = inner.hit;
      if (!best->collision) best->collision = proxy.collision;
    }
    // Their matrices already lead to world coordinates.
    pending.insert(pending.end(), inner.proxies.begin(), inner.proxies.end());
  }
  return best;
}

}  // namespace pelorane::coin
