#include "moving_detail.h"

#include <GL/gl.h>
#include <Inventor/SoFullPath.h>
#include <Inventor/VRMLnodes/SoVRMLShape.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoGLCacheContextElement.h>

#include <utility>

#include "coarse_sets.h"

namespace pelorane::coin {
namespace {

// A set as large as those the copies are made of.
constexpr int kLargeSet = 4096;
// Without a frame for this long the view is held still: long enough for the pointer's
// events between two coarse frames, short enough that the detail comes back at once.
constexpr int kStillMs = 100;

}  // namespace

MovingDetail::MovingDetail(SoGLRenderAction* action, QObject* owner)
    : QObject(owner), action_(action) {
  action->addPreRenderCallback(&MovingDetail::frameStarts, this);
  action->setAbortCallback(&MovingDetail::beforeNode, this);
  stillTimer_.setSingleShot(true);
  stillTimer_.setInterval(kStillMs);
  connect(&stillTimer_, &QTimer::timeout, this, [this] {
    still_ = true;
    if (redraw_) redraw_();
  });
}

void MovingDetail::setMoving(bool moving) {
  moving_ = moving;
  still_ = false;
  stillTimer_.stop();
}

void MovingDetail::frameStarts(void* self, SoGLRenderAction*) {
  auto* detail = static_cast<MovingDetail*>(self);
  detail->batches_.frameStarts();
  detail->drewCopies_ = false;
  detail->drawsCopies_ = detail->moving_ && !std::exchange(detail->still_, false);
}

SoGLRenderAction::AbortCode MovingDetail::beforeNode(void* data) {
  auto* self = static_cast<MovingDetail*>(data);
  const SoNode* node = self->action_->getCurPathTail();
  if (!node || self->substituting_) return SoGLRenderAction::CONTINUE;
  return self->beforeShape(node);
}

SoGLRenderAction::AbortCode MovingDetail::beforeShape(const SoNode* node) {
  // Once the view has rested a few frames Coin keeps what lies above a set in a display list.
  // Under software OpenGL making one of a large set costs more than ten plain frames (3.5 s on
  // the 200 MB world, whose plain frame takes 0.22 s), and drawing from it gains nothing.
  if (coordIndicesOf(node) >= kLargeSet)
    SoGLCacheContextElement::shouldAutoCache(action_->getState(),
                                             SoGLCacheContextElement::DONT_AUTO_CACHE);
  SoNode* copy = coarse_ ? coarse_->copyOf(node) : nullptr;
  // Only the geometry of a Shape, its last child, where leaving the node out leaves out
  // nothing after it.
  const auto* path = static_cast<const SoFullPath*>(action_->getCurPath());
  if (copy && path->getLength() > 1 &&
      path->getNodeFromTail(1)->isOfType(SoVRMLShape::getClassTypeId())) {
    // A cache made above the set would hold one of the two drawings and show it in the other
    // state: no cache above a set that has a copy.
    SoCacheElement::invalidate(action_->getState());
    if (drawsCopies_) {
      if (batches_.flushBefore(copy)) glFlush();
      // Each coarse frame puts the full one off: it comes once no frame follows.
      if (!drewCopies_) stillTimer_.start();
      drewCopies_ = true;
      substituting_ = true;
      action_->traverse(copy);
      substituting_ = false;
      return SoGLRenderAction::PRUNE;
    }
  }
  if (batches_.flushBefore(node)) glFlush();
  return SoGLRenderAction::CONTINUE;
}

}  // namespace pelorane::coin
