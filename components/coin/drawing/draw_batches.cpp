/*
 * Splits a frame's drawing into batches by flushing between shapes. A pre-render callback zeroes
 * the count at the start of a frame; the action's abort callback then passes each node about to be
 * drawn to the counter and flushes first when told to. That callback is used only as a hook, so it
 * answers CONTINUE whatever the node.
 */
#include "draw_batches.h"

#include <GL/gl.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedShape.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoIndexedShape.h>

#include <QObject>
#include <utility>

namespace pelorane::coin {
namespace {

// About 8,000 quads: each batch binned holds a few megabytes.
constexpr int kIndicesABatch = 32 * 1024;

class Batches : public QObject {
 public:
  Batches(SoGLRenderAction* action, QObject* owner, std::function<void()> flush)
      : QObject(owner), action_(action), flush_(std::move(flush)) {
    action->addPreRenderCallback(&Batches::frameStarts, this);
    action->setAbortCallback(&Batches::beforeNode, this);
  }

 private:
  static void frameStarts(void* self, SoGLRenderAction*) {
    static_cast<Batches*>(self)->batches_.frameStarts();
  }

  // Asked before each node is drawn.
  static SoGLRenderAction::AbortCode beforeNode(void* data) {
    auto* self = static_cast<Batches*>(data);
    const SoNode* node = self->action_->getCurPathTail();
    if (node && self->batches_.flushBefore(node)) self->flush_();
    return SoGLRenderAction::CONTINUE;
  }

  SoGLRenderAction* action_;
  std::function<void()> flush_;
  DrawBatches batches_;
};

}  // namespace

// The count includes the -1 end markers: one quadrilateral is five entries.
int coordIndicesOf(const SoNode* node) {
  if (node->isOfType(SoVRMLIndexedShape::getClassTypeId()))
    return static_cast<const SoVRMLIndexedShape*>(node)->coordIndex.getNum();
  if (node->isOfType(SoIndexedShape::getClassTypeId()))
    return static_cast<const SoIndexedShape*>(node)->coordIndex.getNum();
  return 0;
}

// The test comes before the node is added, so the shape that crosses the limit still belongs to
// the running batch. With shapes of 20,000, 20,000 and 5 entries, only the third asks for a flush,
// and the count restarts at 5.
bool DrawBatches::flushBefore(const SoNode* node) {
  const int indices = coordIndicesOf(node);
  if (indices == 0) return false;
  const bool flush = held_ >= kIndicesABatch;
  if (flush) held_ = 0;
  held_ += indices;
  return flush;
}

void drawInBatches(SoGLRenderAction* action, QObject* owner, std::function<void()> flush) {
  new Batches(
      action, owner, flush ? std::move(flush) : [] { glFlush(); });
}

}  // namespace pelorane::coin
