// The view's way to a Viewpoint that the user or the world jumps to: about a second, starting
// and ending gently, so that the user sees where the new view lies from the old one.
#pragma once

#include "camera_moves.h"

namespace pelorane::coin {

class ViewpointGlide {
 public:
  static constexpr double kSeconds = 1.0;

  ViewpointGlide(const Pose& from, const Pose& to, float fromHeightAngle, float toHeightAngle)
      : from_(from), to_(to), fromAngle_(fromHeightAngle), toAngle_(toHeightAngle) {}

  // Where the view is `seconds` after the start.
  Pose poseAt(double seconds) const;
  float heightAngleAt(double seconds) const;
  bool over(double seconds) const { return seconds >= kSeconds; }
  const Pose& target() const { return to_; }
  float targetHeightAngle() const { return toAngle_; }

 private:
  Pose from_;
  Pose to_;
  float fromAngle_;
  float toAngle_;
};

}  // namespace pelorane::coin
