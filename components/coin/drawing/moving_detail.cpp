#include "moving_detail.h"

#include <GL/gl.h>
#include <Inventor/SoFullPath.h>
#include <Inventor/VRMLnodes/SoVRMLBackground.h>
#include <Inventor/VRMLnodes/SoVRMLShape.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/elements/SoShapeStyleElement.h>
#include <Inventor/nodes/SoShape.h>

#include <utility>
#include <vector>

#include "coarse_sets.h"

namespace pelorane::coin {
namespace {

// A set as large as those the copies are made of.
constexpr int kLargeSet = 4096;
// Without a frame for this long the view is held still: long enough for the pointer's
// events between two coarse frames, short enough that the detail comes back at once.
constexpr int kStillMs = 100;

// Whether `type` draws transparent shapes at the end of the traversal, in an order of its own,
// rather than where they stand: only then may a frame's opaque shapes be drawn in pieces.
bool waitsWithTransparency(SoGLRenderAction::TransparencyType type) {
  switch (type) {
    case SoGLRenderAction::DELAYED_ADD:
    case SoGLRenderAction::DELAYED_BLEND:
    case SoGLRenderAction::SORTED_OBJECT_ADD:
    case SoGLRenderAction::SORTED_OBJECT_BLEND:
    case SoGLRenderAction::SORTED_OBJECT_SORTED_TRIANGLE_ADD:
    case SoGLRenderAction::SORTED_OBJECT_SORTED_TRIANGLE_BLEND:
      return true;
    default:
      return false;
  }
}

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
  // A piece goes on with its frame as it was begun, in full even if the view moves since.
  if (!std::exchange(detail->continuing_, false) || !detail->unfinished_) {
    detail->drawsCopies_ = detail->moving_ && !std::exchange(detail->still_, false);
    detail->inPieces_ = detail->pieceMs_ && !detail->drawsCopies_ &&
                        waitsWithTransparency(detail->action_->getTransparencyType());
    detail->resumeAt_.clear();
  }
  detail->unfinished_ = false;
  detail->shapes_ = 0;
  detail->pieceClock_.start();
}

SoGLRenderAction::AbortCode MovingDetail::beforeNode(void* data) {
  auto* self = static_cast<MovingDetail*>(data);
  const SoNode* node = self->action_->getCurPathTail();
  if (!node || self->substituting_) return SoGLRenderAction::CONTINUE;
  if (self->pieceMs_ && node->isOfType(SoShape::getClassTypeId()) && self->inBackground()) {
    // The sky is drawn over the whole view, before the world, once a frame: never from a
    // cache, which a later piece would draw again over the world.
    SoCacheElement::invalidate(self->action_->getState());
    return self->inPieces_ && !self->resumeAt_.empty() ? SoGLRenderAction::PRUNE
                                                       : SoGLRenderAction::CONTINUE;
  }
  if (self->inPieces_ && !self->action_->isRenderingDelayedPaths()) {
    const SoGLRenderAction::AbortCode code = self->inPiece(node);
    if (code != SoGLRenderAction::CONTINUE) return code;
  }
  return self->beforeShape(node);
}

bool MovingDetail::inBackground() const {
  const auto* path = static_cast<const SoFullPath*>(action_->getCurPath());
  for (int i = path->getLength() - 2; i >= 0; --i)
    if (path->getNode(i)->isOfType(SoVRMLBackground::getClassTypeId())) return true;
  return false;
}

// Where a shape stands in the traversal: the index of each node of its path in its parent. A
// shape comes before another in a frame when its place sorts first.
std::vector<int> MovingDetail::place() const {
  const auto* path = static_cast<const SoFullPath*>(action_->getCurPath());
  std::vector<int> indices(static_cast<std::size_t>(path->getLength()));
  for (int i = 0; i < path->getLength(); ++i)
    indices[static_cast<std::size_t>(i)] = path->getIndex(i);
  return indices;
}

SoGLRenderAction::AbortCode MovingDetail::inPiece(const SoNode* node) {
  SoState* state = action_->getState();
  if (!node->isOfType(SoShape::getClassTypeId())) return SoGLRenderAction::CONTINUE;
  // By place, not by count: a group whose cache was made in an earlier piece is drawn from it
  // now, and the shapes in it are not met again.
  const std::vector<int> here = place();
  if (here < resumeAt_) {
    // Drawn by an earlier piece, unless transparent: those wait for the last piece's end.
    const unsigned transparent =
        SoShapeStyleElement::TRANSP_MATERIAL | SoShapeStyleElement::TRANSP_TEXTURE;
    if (SoShapeStyleElement::get(state)->getFlags() & transparent)
      return SoGLRenderAction::CONTINUE;
    // A cache made of a piece would hold part of the frame.
    SoCacheElement::invalidate(state);
    return SoGLRenderAction::PRUNE;
  }
  if (shapes_++ > 0 && pieceClock_.elapsed() >= *pieceMs_) {
    resumeAt_ = here;
    unfinished_ = true;
    SoCacheElement::invalidate(state);
    glFlush();  // the drawing threads go on with it while the event loop runs
    return SoGLRenderAction::ABORT;
  }
  return SoGLRenderAction::CONTINUE;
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
