// Level of detail while the view moves: software OpenGL cannot draw millions of triangles many
// times a second, the coarse copies of the large face sets (CoarseSets) it can. While the view
// moves each frame draws a copy instead of its set; at rest a frame draws the world as it is,
// node for node what the plain action draws. Nothing else changes: time, sensors and scripts go
// on as ever, and the copies stand under the same transforms and appearances as their sets.
// Above a large set Coin makes no display list of its own accord.
#pragma once

#include <Inventor/actions/SoGLRenderAction.h>

#include <QObject>

#include "draw_batches.h"

class SoNode;

namespace pelorane::coin {

class CoarseSets;

class MovingDetail : public QObject {
 public:
  // Takes `action`'s abort callback and flushes as drawInBatches does. `owner` must go after
  // the action.
  MovingDetail(SoGLRenderAction* action, QObject* owner);

  // The copies drawn while moving from now on; nullptr for none. They must outlive their use
  // here or be replaced first.
  void setCoarseSets(const CoarseSets* coarse) { coarse_ = coarse; }
  void setMoving(bool moving) { moving_ = moving; }
  // Whether the last frame drew a copy: only then does the view need a frame once it rests.
  bool drewCopies() const { return drewCopies_; }

 private:
  static void frameStarts(void* self, SoGLRenderAction*);
  static SoGLRenderAction::AbortCode beforeNode(void* data);
  SoGLRenderAction::AbortCode beforeShape(const SoNode* node);

  SoGLRenderAction* action_;
  DrawBatches batches_;
  const CoarseSets* coarse_ = nullptr;
  bool moving_ = false;
  bool substituting_ = false;  // a copy is being drawn
  bool drewCopies_ = false;
};

}  // namespace pelorane::coin
