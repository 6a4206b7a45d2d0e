// The avatar walking and flying through worlds the fuzzer shapes: a NavigationInfo of its own
// types and sizes, boxes anywhere of any size (infinities and NaN included), some under
// Collision nodes that do not collide or stand for a proxy, some scaled, a Viewpoint anywhere
// under a transform of its own, and the user's motion step after step. Nothing may crash or
// hang, and a world and motion of tame numbers keep the avatar at finite places.
#include <Inventor/SoDB.h>
#include <Inventor/VRMLnodes/SoVRMLBox.h>
#include <Inventor/VRMLnodes/SoVRMLCollision.h>
#include <Inventor/VRMLnodes/SoVRMLNavigationInfo.h>
#include <Inventor/VRMLnodes/SoVRMLShape.h>
#include <Inventor/VRMLnodes/SoVRMLTransform.h>
#include <Inventor/VRMLnodes/SoVRMLViewpoint.h>
#include <Inventor/nodes/SoSeparator.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <QStringList>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "drawing/viewpoint_camera.h"
#include "view/avatar.h"
#include "view/avatar_motion.h"
#include "view/way_of_moving.h"

namespace {

using pelorane::coin::Pose;

constexpr float kTame = 1e4f;  // values this small keep every sum and product finite
constexpr int kMostBoxes = 12;
constexpr int kMostSteps = 60;

class Shaper {
 public:
  explicit Shaper(FuzzedDataProvider& data) : data_(data) {}

  float number() {
    const float value = data_.ConsumeFloatingPoint<float>();
    tame_ = tame_ && std::isfinite(value) && std::fabs(value) < kTame;
    return value;
  }
  SbVec3f vector() {
    const float x = number();
    const float y = number();
    return {x, y, number()};
  }
  bool tame() const { return tame_; }
  FuzzedDataProvider& data() { return data_; }

 private:
  FuzzedDataProvider& data_;
  bool tame_ = true;
};

SoNode* box(Shaper& shape) {
  auto* placed = new SoVRMLTransform;
  placed->translation = shape.vector();
  if (shape.data().ConsumeBool()) placed->scale = shape.vector();
  auto* shapeNode = new SoVRMLShape;
  auto* geometry = new SoVRMLBox;
  geometry->size = shape.vector();
  shapeNode->geometry = geometry;
  placed->addChild(shapeNode);
  switch (shape.data().ConsumeIntegralInRange(0, 3)) {
    case 1: {
      auto* aside = new SoVRMLCollision;
      aside->collide = FALSE;
      aside->addChild(placed);
      return aside;
    }
    case 2: {
      auto* proxied = new SoVRMLCollision;
      proxied->addChild(placed);
      proxied->proxy = box(shape);
      return proxied;
    }
    default:
      return placed;
  }
}

bool finite(const Pose& pose) {
  SbVec3f axis;
  float angle = 0;
  pose.orientation.getValue(axis, angle);
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(pose.position[i]) || !std::isfinite(axis[i])) return false;
  }
  return std::isfinite(angle);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const bool ready = [] {
    SoDB::init();
    return true;
  }();
  (void)ready;
  FuzzedDataProvider data(bytes, size);
  Shaper shape(data);
  auto* world = new SoSeparator;
  world->ref();

  auto* info = new SoVRMLNavigationInfo;
  QStringList types;
  info->type.setNum(0);
  for (int i = data.ConsumeIntegralInRange(0, 3); i > 0; --i) {
    const std::string type = data.ConsumeRandomLengthString(12);
    info->type.set1Value(info->type.getNum(), type.c_str());
    types << QString::fromStdString(type);
  }
  info->avatarSize.setNum(0);
  for (int i = data.ConsumeIntegralInRange(0, 4); i > 0; --i)
    info->avatarSize.set1Value(info->avatarSize.getNum(), shape.number());
  info->speed = shape.number();
  info->visibilityLimit = shape.number();
  world->addChild(info);

  auto* frame = new SoVRMLTransform;
  frame->scale = shape.vector();
  frame->rotation = SbRotation(shape.vector(), shape.number());
  auto* viewpoint = new SoVRMLViewpoint;
  viewpoint->position = shape.vector();
  viewpoint->orientation = SbRotation(shape.vector(), shape.number());
  frame->addChild(viewpoint);
  world->addChild(frame);
  for (int i = data.ConsumeIntegralInRange(0, kMostBoxes); i > 0; --i) world->addChild(box(shape));

  const auto client = static_cast<pelorane::coin::Navigation>(data.ConsumeIntegralInRange(0, 3));
  const pelorane::coin::Ways ways = pelorane::coin::waysOf(types, client);
  if (ways.offered.empty()) std::abort();  // there is always a way to be in
  const auto place = pelorane::coin::viewpointPlace(world, viewpoint);
  if (!place) std::abort();  // the Viewpoint is in the world
  const pelorane::coin::Avatar avatar = pelorane::coin::avatarOf(info, place->scale, place->up);
  {
    pelorane::coin::AvatarMotion motion(world, avatar, data.ConsumeBool());
    Pose pose{place->position, place->orientation};
    const bool tameStart = shape.tame() && finite(pose);
    for (int i = data.ConsumeIntegralInRange(0, kMostSteps); i > 0; --i) {
      pelorane::coin::Motion asked;
      asked.forward = shape.number();
      asked.right = shape.number();
      asked.upward = shape.number();
      asked.turn = shape.number();
      asked.pitch = shape.number();
      const double seconds = data.ConsumeFloatingPointInRange<double>(0, 1);
      pose = motion.step(pose, asked, seconds);
      if (tameStart && shape.tame() && !finite(pose)) std::abort();
    }
  }
  world->unref();
  return 0;
}
