#include "avatar.h"

#include <Inventor/VRMLnodes/SoVRMLNavigationInfo.h>

#include <cmath>

namespace pelorane::coin {
namespace {

// A world's value where it is usable, the default where it is missing or makes no sense.
float valueOr(const SoMFFloat& values, int index, float fallback, bool zeroAllowed = false) {
  if (index >= values.getNum()) return fallback;
  const float value = values[index];
  return std::isfinite(value) && (value > 0 || (zeroAllowed && value == 0)) ? value : fallback;
}

}  // namespace

Avatar avatarOf(const SoNode* navigationInfo, float scale, const SbVec3f& up) {
  Avatar avatar;
  if (!std::isfinite(scale) || scale <= 0) scale = 1;
  SbVec3f normalUp = up;
  if (normalUp.normalize() > 0) avatar.up = normalUp;
  if (navigationInfo && navigationInfo->isOfType(SoVRMLNavigationInfo::getClassTypeId())) {
    const auto* info = static_cast<const SoVRMLNavigationInfo*>(navigationInfo);
    avatar.collisionDistance = valueOr(info->avatarSize, 0, avatar.collisionDistance);
    avatar.height = valueOr(info->avatarSize, 1, avatar.height);
    // A step height of 0 climbs nothing.
    avatar.stepHeight = valueOr(info->avatarSize, 2, avatar.stepHeight, true);
    // A speed of 0 lets the user turn but not move.
    const float speed = info->speed.getValue();
    avatar.speed = std::isfinite(speed) && speed >= 0 ? speed : avatar.speed;
    const float limit = info->visibilityLimit.getValue();
    avatar.visibilityLimit = std::isfinite(limit) && limit > 0 ? limit : 0;
  }
  avatar.collisionDistance *= scale;
  avatar.height *= scale;
  avatar.stepHeight *= scale;
  avatar.speed *= scale;
  avatar.visibilityLimit *= scale;
  return avatar;
}

}  // namespace pelorane::coin
