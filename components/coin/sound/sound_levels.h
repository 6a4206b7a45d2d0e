// How a Sound is heard, as VRML97 lays it out: at full intensity within the ellipsoid its
// minFront and minBack span around its location along its direction, falling linearly in
// decibels to -20 dB at the ellipsoid of maxFront and maxBack, silent beyond; and when its
// AudioClip plays, for a clip is a time-dependent node.
#pragma once

#include <Inventor/SbVec3f.h>

namespace pelorane::coin {

struct SoundShape {
  SbVec3f location{0, 0, 0};
  SbVec3f direction{0, 0, 1};
  float minFront = 1;
  float minBack = 1;
  float maxFront = 10;
  float maxBack = 10;
};

// The factor the intensity is multiplied by for a listener at `listener`, in the Sound's own
// coordinates: 1 within the inner ellipsoid, 0.1 on the outer one, 0 beyond.
float ellipsoidGain(const SoundShape& shape, const SbVec3f& listener);

struct ClipPhase {
  bool active = false;
  double offset = 0;  // seconds into the sound, at its own pace
};

// Where a clip of `length` seconds (at pitch 1) is at `now`: active from `start` on, until
// `stop` when it is later than `start`, and until the sound ends unless it loops.
ClipPhase clipPhase(double now, double start, double stop, bool loop, double length, double pitch);

}  // namespace pelorane::coin
