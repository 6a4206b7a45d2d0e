#include "viewpoint_glide.h"

#include <algorithm>

namespace pelorane::coin {
namespace {

// The share of the way done after `seconds`: slow at both ends.
float eased(double seconds) {
  const auto t = static_cast<float>(std::clamp(seconds / ViewpointGlide::kSeconds, 0.0, 1.0));
  return t * t * (3 - 2 * t);
}

}  // namespace

Pose ViewpointGlide::poseAt(double seconds) const {
  if (over(seconds)) return to_;
  return between(from_, to_, eased(seconds));
}

float ViewpointGlide::heightAngleAt(double seconds) const {
  return fromAngle_ + (toAngle_ - fromAngle_) * eased(seconds);
}

}  // namespace pelorane::coin
