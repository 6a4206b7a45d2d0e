#include "sound_levels.h"

#include <algorithm>
#include <cmath>

namespace pelorane::coin {
namespace {

// The distance from the location (a focus of the ellipsoid) to the ellipsoid reaching `front`
// ahead and `back` behind, towards a direction at `cosine` of the Sound's.
float reach(float front, float back, float cosine) {
  front = std::max(front, 0.0F);
  back = std::max(back, 0.0F);
  const float denominator = (front + back) - (front - back) * cosine;
  return denominator > 0 ? 2 * front * back / denominator : 0;
}

}  // namespace

float ellipsoidGain(const SoundShape& shape, const SbVec3f& listener) {
  SbVec3f axis = shape.direction;
  if (axis.normalize() == 0) axis.setValue(0, 0, 1);
  SbVec3f toward = listener - shape.location;
  const float distance = toward.length();
  const float cosine = distance > 0 ? axis.dot(toward) / distance : 1;
  const float inner = reach(shape.minFront, shape.minBack, cosine);
  const float outer = reach(shape.maxFront, shape.maxBack, cosine);
  if (distance <= inner) return 1;
  if (distance >= outer) return 0;
  // From 0 dB at the inner ellipsoid to -20 dB at the outer, linearly in decibels.
  const float decibels = -20 * (distance - inner) / (outer - inner);
  return std::pow(10.0F, decibels / 20);
}

ClipPhase clipPhase(double now, double start, double stop, bool loop, double length, double pitch) {
  if (now < start || (stop > start && now >= stop) || length <= 0 || pitch <= 0) return {};
  const double played = (now - start) * pitch;
  if (!loop && played >= length) return {};
  return {true, loop ? std::fmod(played, length) : played};
}

}  // namespace pelorane::coin
