/*
 * Notes the time and the camera's position as each frame begins, and works out two rates from
 * these notes when asked. The times go round a ring of 16, where the remainder of count_ gives the
 * next slot to write. Asking changes nothing, so only drawn frames move the figures on.
 */
#include "view_rates.h"

#include <Inventor/Qt/viewers/SoQtViewer.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoCamera.h>

namespace pelorane::coin {
namespace {

// A move older than this is over: the view stands still.
constexpr qint64 kStillAfterMs = 250;

}  // namespace

ViewRates::ViewRates(SoQtViewer* viewer) : viewer_(viewer) {
  clock_.start();
  viewer_->getGLRenderAction()->addPreRenderCallback(&ViewRates::drawing, this);
}

ViewRates::~ViewRates() {
  viewer_->getGLRenderAction()->removePreRenderCallback(&ViewRates::drawing, this);
}

void ViewRates::drawing(void* rates, SoGLRenderAction*) { static_cast<ViewRates*>(rates)->frame(); }

void ViewRates::frame() {
  const qint64 now = clock_.elapsed();
  // Adding kFrames - 1 before the remainder steps back one slot without going below zero: a count
  // of 16 gives slot 15.
  const std::size_t last = (count_ + kFrames - 1) % kFrames;
  const qint64 previous = count_ > 0 ? frames_[last] : now;
  frames_[count_ % kFrames] = now;
  ++count_;
  const SoCamera* camera = viewer_->getCamera();
  if (!camera) return;
  const SbVec3f position = camera->position.getValue();
  // The first frame has no earlier position, and two frames in the same millisecond would divide
  // by zero.
  if (count_ > 1 && position != lastPosition_ && now > previous) {
    lastSpeed_ = (position - lastPosition_).length() * 1000.0 / static_cast<double>(now - previous);
    lastMoveMs_ = now;
  }
  lastPosition_ = position;
}

double ViewRates::speed() const {
  return lastMoveMs_ >= 0 && clock_.elapsed() - lastMoveMs_ <= kStillAfterMs ? lastSpeed_ : 0;
}

double ViewRates::frameRate() const {
  if (count_ < 2) return 0;
  // The intervals are one fewer than the frames: 16 frames over 300 ms give 15 * 1000 / 300 = 50 a
  // second.
  const std::size_t counted = std::min(count_, kFrames);
  const qint64 newest = frames_[(count_ - 1) % kFrames];
  const qint64 oldest = frames_[(count_ - counted) % kFrames];
  return newest > oldest
             ? static_cast<double>(counted - 1) * 1000.0 / static_cast<double>(newest - oldest)
             : 0;
}

}  // namespace pelorane::coin
